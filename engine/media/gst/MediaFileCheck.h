// The checks a path passes before a pipeline is built for it, so the
// obvious failures are quick and exact.
#pragma once

#include "engine/media/com/ComTypes.h"
#include "engine/media/gst/GstPtr.h"

#include <QString>

// S_OK for a readable, non-empty regular file (or a link to one);
// VFW_E_NOT_FOUND for an empty or missing path; E_FAIL for a folder, a
// device or an unreadable file; VFW_E_UNSUPPORTED_STREAM for an empty file.
HRESULT CheckMediaFile(const QString &path);

// The file's URI for a pipeline's source ("file:///..."), from its local
// path in the file system's encoding; null when the path cannot be one.
GCharPtr FileUriOf(const QString &path);
