// Files named on the command line, as a file manager's "Open with" or a
// terminal passes them: plain paths or file URIs.
#include "app/MessageBox.h"
#include "app/TForm1.h"
#include "engine/RenderFailureText.h"
#include "engine/media/gst/MediaFileCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QUrl>

namespace {

struct Argument {
    QString file; // the full path, when it names a file that can be read
    RenderFailure why;
};

// The full path an argument names, or why it names no file that can be read:
// missing, a folder, a device, unreadable, or a remote address. An empty
// file is kept; its render says so.
Argument readableFileOf(const QString &argument)
{
    const QUrl url = QUrl::fromUserInput(argument, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (!url.isLocalFile())
        return {{}, {RenderProblem::NotLocal}};
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    const std::optional<RenderProblem> problem = MediaFileProblem(path);
    if (problem && *problem != RenderProblem::Empty)
        return {{}, {*problem}};
    return {path, {}};
}

} // namespace

void TForm1::OpenFromCommandLine(const QStringList &arguments)
{
    QStringList files;
    for (const QString &argument : arguments) {
        const Argument named = readableFileOf(argument);
        if (named.file.isEmpty())
            ShowMessage(UnableToRenderMessage(argument, named.why, false));
        else
            files.append(named.file);
    }
    if (files.isEmpty())
        return;
    // The first of them opens, also when the list already held files.
    const int first = ListBox1->count();
    AppendFiles(files);
    ListBox1->setCurrentRow(first, QItemSelectionModel::NoUpdate);
    ListBox1DblClick();
}
