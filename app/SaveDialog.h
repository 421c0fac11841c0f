// The desktop's save dialog for File → Save picture…: PNG pictures, starting
// with a suggested name in the folder the last picture went to.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The chosen path, or nothing when the user cancels.
using SaveChooser = std::function<std::optional<QString>(QWidget *owner, const QString &suggested)>;

std::optional<QString> ChooseSavePath(QWidget *owner, const QString &suggested);

// Tests put a chooser of their own in place; an empty one restores the real
// dialog. Returns the previous one.
SaveChooser SetSaveChooser(SaveChooser chooser);

// The folder the last picture was saved in (empty: none yet, or it is gone),
// kept in the user's settings.
QString LastSaveFolder();
void RememberSaveFolder(const QString &folder);
