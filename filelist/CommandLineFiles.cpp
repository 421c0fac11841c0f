// Files named on the command line, as a file manager's "Open with" or a
// terminal passes them: plain paths or file URIs.
#include "app/MessageBox.h"
#include "app/TForm1.h"
#include "engine/VideoSlots.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QUrl>

namespace {

// The full path an argument names, or nothing when it is not a file that can
// be read: missing, a folder, a device, unreadable, or a remote address.
QString readableFileOf(const QString &argument)
{
    const QUrl url = QUrl::fromUserInput(argument, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (!url.isLocalFile())
        return {};
    const QFileInfo file(url.toLocalFile());
    if (!file.isFile() || !file.isReadable())
        return {};
    return file.absoluteFilePath();
}

} // namespace

void TForm1::OpenFromCommandLine(const QStringList &arguments)
{
    QStringList files;
    for (const QString &argument : arguments) {
        const QString file = readableFileOf(argument);
        if (file.isEmpty())
            ShowMessage(UnableToRenderMessage());
        else
            files.append(file);
    }
    if (files.isEmpty())
        return;
    // The first of them opens, also when the list already held files.
    const int first = ListBox1->count();
    AppendFiles(files);
    ListBox1->setCurrentRow(first, QItemSelectionModel::NoUpdate);
    ListBox1DblClick();
}
