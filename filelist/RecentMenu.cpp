// File > Recent: the last files opened as a table, newest first, each opened
// again as the command line opens a file. A file that is gone since is shown,
// disabled, so the list does not change under the user's hand.
#include "app/TForm1.h"
#include "engine/PlayerState.h"
#include "filelist/RecentFiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

void fillRecentMenu(TForm1 &form)
{
    QMenu *menu = form.Recent1;
    menu->clear();
    const QStringList files = RecentFiles();
    int number = 0;
    for (const QString &path : files) {
        ++number;
        QString name = QFileInfo(path).fileName();
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        const QString caption = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(name)
                                            : QStringLiteral("1&0 %1").arg(name);
        QAction *item = menu->addAction(caption);
        item->setObjectName(QStringLiteral("Recent1Item%1").arg(number));
        item->setToolTip(QDir::toNativeSeparators(path));
        item->setStatusTip(QDir::toNativeSeparators(path));
        item->setEnabled(QFileInfo(path).isFile());
        QObject::connect(item, &QAction::triggered, &form, [&form, path] { form.RecentFileClick(path); });
    }
    if (files.isEmpty())
        menu->addAction(QStringLiteral("No recent files"))->setEnabled(false);
}

} // namespace

void TForm1::ConnectRecentEvents()
{
    Recent1->setToolTipsVisible(true);
    // Read again each time: a file may have gone, or another run added one.
    connect(Recent1, &QMenu::aboutToShow, this, [this] { fillRecentMenu(*this); });
    fillRecentMenu(*this);
}

void TForm1::RememberRecentFile(const QString &path)
{
    AddRecentFile(path);
    fillRecentMenu(*this);
}

void TForm1::RecentFileClick(const QString &path)
{
    OpenFromCommandLine({path});
}
