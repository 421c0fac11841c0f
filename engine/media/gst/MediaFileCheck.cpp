/*
 * Turns a path into a result code or a source URI before a pipeline exists, testing for absence
 * first so that later failures mean something other than a missing file.
 */
#include "engine/media/gst/MediaFileCheck.h"

#include <QFile>
#include <QFileInfo>

HRESULT CheckMediaFile(const QString &path)
{
    if (path.isEmpty())
        return VFW_E_NOT_FOUND;
    const QFileInfo info(path);
    if (!info.exists())
        return VFW_E_NOT_FOUND;
    if (!info.isFile())
        return E_FAIL;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return E_FAIL;
    if (file.size() <= 0)
        return VFW_E_UNSUPPORTED_STREAM;
    return S_OK;
}

GCharPtr FileUriOf(const QString &path)
{
    GError *rawError = nullptr;
    GCharPtr uri(gst_filename_to_uri(QFile::encodeName(path).constData(), &rawError));
    // Takes over the error only to free it.
    const GErrorPtr error(rawError);
    return uri;
}
