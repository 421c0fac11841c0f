// Exit, Manual and the page-change guard.
#include "app/DesktopOpener.h"
#include "app/MessageBox.h"
#include "app/TForm1.h"
#include "app/widgets/TPageControl.h"
#include "engine/PlayerState.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

constexpr int TablePage = 1;
constexpr int VideoPage = 2;

QUrl helpFileUrl(const QString &path)
{
    // A program in "/" gives "//TessaplayDevo.chm". POSIX reads that as
    // "/TessaplayDevo.chm", but a URL would read a leading "//" as a host.
    QString local = path;
    while (local.startsWith(QLatin1String("//")))
        local.remove(0, 1);
    return QUrl::fromLocalFile(local);
}

// What the user can still do when no application opened the manual: where
// its pages are (the installed folder, not the link beside the program), or
// that they are missing.
QString manualNotShownText(const QString &pages)
{
    const QFileInfo index(pages);
    if (!index.isFile())
        return QStringLiteral("The manual cannot be shown: it is not installed (%1 is missing).")
            .arg(QDir::toNativeSeparators(pages));
    return QStringLiteral("The manual cannot be shown: no application on this desktop opens it.\n\n"
                          "Its pages are in %1: open index.html there in a web browser, or install a viewer "
                          "for TessaplayDevo.chm such as xCHM (package xchm).")
        .arg(QDir::toNativeSeparators(QFileInfo(index.canonicalFilePath()).path()));
}

} // namespace

void TForm1::ConnectShellEvents()
{
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(Manual1, &QAction::triggered, this, &TForm1::Manual1Click);
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);
    PageControl1->onChanging = [this](bool &allowChange) { PageControl1Changing(allowChange); };
}

void TForm1::Exit1Click()
{
    QCoreApplication::quit();
}

void TForm1::Manual1Click()
{
    const QString path = player.CurPath + QStringLiteral("/TessaplayDevo.chm");
    // Most Linux desktops have no viewer for compiled help; the same manual
    // as web pages, beside the program too, opens in any browser. Where
    // neither opens, the user is told without being stopped.
    if (OpenWithDesktop(helpFileUrl(path)))
        return;
    const QUrl pages = helpFileUrl(player.CurPath + QStringLiteral("/manual/index.html"));
    if (!OpenWithDesktop(pages))
        ShowNotice(manualNotShownText(pages.toLocalFile()));
}

void TForm1::PageControl1Changing(bool &)
{
    if (PageControl1->activePageIndex() == TablePage && player.OPENED)
        Pause1Click();
    if (PageControl1->activePageIndex() == VideoPage && player.OPENED1)
        Pauseone1Click();
}
