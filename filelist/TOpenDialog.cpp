#include "filelist/TOpenDialog.h"

#include <QFileDialog>
#include <QWidget>

#include <utility>

namespace {

TOpenDialog::Chooser &chooserSlot()
{
    static TOpenDialog::Chooser chooser;
    return chooser;
}

std::optional<QStringList> runFileDialog(QWidget *owner)
{
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles();
}

} // namespace

TOpenDialog::TOpenDialog(QWidget *owner) : QObject(owner), owner_(owner) {}

bool TOpenDialog::Execute()
{
    const Chooser &chooser = chooserSlot();
    std::optional<QStringList> chosen = chooser ? chooser(owner_) : runFileDialog(owner_);
    if (!chosen)
        return false;
    Files = std::move(*chosen);
    return true;
}

TOpenDialog::Chooser TOpenDialog::SetChooser(Chooser chooser)
{
    return std::exchange(chooserSlot(), std::move(chooser));
}
