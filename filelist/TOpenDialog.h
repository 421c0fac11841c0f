// The open-file dialog of the file list: several files at once, no filter,
// no title. It starts in the folder of the last confirmed choice, remembered
// across runs. Tests replace the chooser to supply the chosen files or a
// cancel without a real dialog.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

class TOpenDialog : public QObject {
    Q_OBJECT

public:
    explicit TOpenDialog(QWidget *owner);

    // Runs the dialog modally; true when the user confirmed a choice.
    bool Execute();

    // Full paths of the chosen files, in the dialog's order.
    QStringList Files;

    // Returns the chosen files, or nothing when the user cancels. startFolder
    // is empty when no folder is remembered (the dialog's own default).
    using Chooser = std::function<std::optional<QStringList>(QWidget *owner, const QString &startFolder)>;
    // An empty function restores the real dialog. Returns the previous one.
    static Chooser SetChooser(Chooser chooser);

    // The real dialog's settings: existing files, several at once, resizable.
    static void Configure(QFileDialog &dialog, const QString &startFolder);

private:
    QWidget *owner_;
};
