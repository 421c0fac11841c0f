#include "app/DesktopOpener.h"

#include <QDesktopServices>
#include <QFile>

// GIO's headers name struct members "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <memory>
#include <utility>

namespace {

DesktopOpener &openerSlot()
{
    static DesktopOpener opener;
    return opener;
}

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// The desktop's launcher (xdg-open and its kin) reports success as soon as it
// starts, whether or not anything can show the file, so the file's kind is
// looked up in the freedesktop application associations first. Web addresses
// always have the browser.
bool anApplicationOpens(const QUrl &url)
{
    if (!url.isLocalFile())
        return true;
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    const std::unique_ptr<GFile, GObjectUnref> file(g_file_new_for_path(path.constData()));
    const std::unique_ptr<GAppInfo, GObjectUnref> handler(g_file_query_default_handler(file.get(), nullptr, nullptr));
    return handler != nullptr;
}

} // namespace

bool OpenWithDesktop(const QUrl &url)
{
    if (const DesktopOpener &opener = openerSlot())
        return opener(url);
    return anApplicationOpens(url) && QDesktopServices::openUrl(url);
}

DesktopOpener SetDesktopOpener(DesktopOpener opener)
{
    return std::exchange(openerSlot(), std::move(opener));
}
