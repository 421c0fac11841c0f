// What the user reads when a file cannot be opened: "zideza: unable to
// render", then the file's name and why.
#pragma once

#include "engine/media/com/RenderFailure.h"

#include <QString>

// The first line alone, all that is said when no file was named.
QString UnableToRenderMessage();

// The first line, the file's name and the reason, and for a missing codec
// what to install: the installer's offer follows when `installerOffered`,
// otherwise the packages to look in.
QString UnableToRenderMessage(const QString &file, const RenderFailure &why, bool installerOffered);
