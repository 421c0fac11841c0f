#include "app/DesktopOpener.h"

#include <QDesktopServices>

#include <utility>

namespace {

DesktopOpener &openerSlot()
{
    static DesktopOpener opener;
    return opener;
}

} // namespace

void OpenWithDesktop(const QUrl &url)
{
    if (const DesktopOpener &opener = openerSlot()) {
        opener(url);
        return;
    }
    // The result is not examined: a missing viewer or file is the desktop's
    // business to report.
    QDesktopServices::openUrl(url);
}

DesktopOpener SetDesktopOpener(DesktopOpener opener)
{
    return std::exchange(openerSlot(), std::move(opener));
}
