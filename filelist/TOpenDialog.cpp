/*
 * Lets the user choose files through a replaceable function or a modal QFileDialog, and stores the
 * folder of a confirmed, non-empty choice as the next starting point. Execute reads the remembered
 * folder, passes it with the owner to whichever chooser applies, and replaces Files only after a
 * confirmation. The replacement sits in one static slot, so setting it affects every dialog object
 * in the process.
 */
#include "filelist/TOpenDialog.h"
#include "filelist/LastFolder.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include <utility>

namespace {

// Starts out holding an empty function, which Execute takes as the request for the real dialog.
TOpenDialog::Chooser &chooserSlot()
{
    static TOpenDialog::Chooser chooser;
    return chooser;
}

std::optional<QStringList> runFileDialog(QWidget *owner, const QString &startFolder)
{
    QFileDialog dialog(owner);
    TOpenDialog::Configure(dialog, startFolder);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles();
}

} // namespace

TOpenDialog::TOpenDialog(QWidget *owner) : QObject(owner), owner_(owner) {}

void TOpenDialog::Configure(QFileDialog &dialog, const QString &startFolder)
{
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    if (!startFolder.isEmpty())
        dialog.setDirectory(startFolder);
}

bool TOpenDialog::Execute()
{
    const Chooser &chooser = chooserSlot();
    const QString startFolder = LastOpenFolder();
    std::optional<QStringList> chosen = chooser ? chooser(owner_, startFolder) : runFileDialog(owner_, startFolder);
    if (!chosen)
        return false;
    Files = std::move(*chosen);
    // The folder the files were chosen in; the dialog returns them all from
    // one folder.
    if (!Files.isEmpty())
        RememberOpenFolder(QFileInfo(Files.first()).absolutePath());
    return true;
}

TOpenDialog::Chooser TOpenDialog::SetChooser(Chooser chooser)
{
    return std::exchange(chooserSlot(), std::move(chooser));
}
