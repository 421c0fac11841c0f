/*
 * Asks for a save path through a replaceable function, which starts out as the real file dialog,
 * and keeps the last folder under one settings key.
 */
#include "app/SaveDialog.h"

#include "filelist/LastFolder.h"

#include <QFileDialog>

namespace {

const QString FolderKey = QStringLiteral("SaveDialog/LastFolder");

std::optional<QString> realDialog(QWidget *owner, const QString &suggested)
{
    QFileDialog dialog(owner, QStringLiteral("Save picture"), suggested, QStringLiteral("PNG pictures (*.png)"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // Cancelling gives nullopt, which callers can tell apart from a path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

SaveChooser &chooser()
{
    static SaveChooser current = realDialog;
    return current;
}

} // namespace

std::optional<QString> ChooseSavePath(QWidget *owner, const QString &suggested)
{
    return chooser()(owner, suggested);
}

SaveChooser SetSaveChooser(SaveChooser replacement)
{
    SaveChooser previous = std::move(chooser());
    // The slot never stays empty, so ChooseSavePath can call it unchecked; the old chooser has to
    // be moved out before this assignment.
    chooser() = replacement ? std::move(replacement) : SaveChooser(realDialog);
    return previous;
}

QString LastSaveFolder()
{
    return RememberedFolder(FolderKey);
}

void RememberSaveFolder(const QString &folder)
{
    RememberFolder(FolderKey, folder);
}
