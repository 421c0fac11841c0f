// A file that lacks a codec: its message, with the desktop's codec
// installer offered.
#pragma once

#include <QString>
#include <QStringList>

// Shows text with an "Install…" button; when chosen, the installer starts
// for the missing pieces and its outcome is said when it ends.
void OfferCodecInstall(const QString &text, const QStringList &installerDetails);
