// The open-file dialog of the file list: several files at once, no filter,
// no title, no start folder. Tests replace the chooser to supply the chosen
// files or a cancel without a real dialog.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

class TOpenDialog : public QObject {
    Q_OBJECT

public:
    explicit TOpenDialog(QWidget *owner);

    // Runs the dialog modally; true when the user confirmed a choice.
    bool Execute();

    // Full paths of the chosen files, in the dialog's order.
    QStringList Files;

    // Returns the chosen files, or nothing when the user cancels.
    using Chooser = std::function<std::optional<QStringList>(QWidget *owner)>;
    // An empty function restores the real dialog. Returns the previous one.
    static Chooser SetChooser(Chooser chooser);

private:
    QWidget *owner_;
};
