#include "engine/media/gst/MediaFileCheck.h"

#include <QFile>
#include <QFileInfo>

std::optional<RenderProblem> MediaFileProblem(const QString &path)
{
    if (path.isEmpty())
        return RenderProblem::Missing;
    const QFileInfo info(path);
    if (!info.exists())
        return RenderProblem::Missing;
    if (!info.isFile())
        return RenderProblem::NotAFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.error() == QFileDevice::PermissionsError ? RenderProblem::NoPermission : RenderProblem::Damaged;
    if (file.size() <= 0)
        return RenderProblem::Empty;
    return std::nullopt;
}

HRESULT CheckMediaFile(const QString &path)
{
    return MediaFileProblemCode(MediaFileProblem(path));
}

HRESULT MediaFileProblemCode(std::optional<RenderProblem> problem)
{
    if (!problem)
        return S_OK;
    switch (*problem) {
    case RenderProblem::Missing:
        return VFW_E_NOT_FOUND;
    case RenderProblem::Empty:
        return VFW_E_UNSUPPORTED_STREAM;
    default:
        return E_FAIL;
    }
}

GCharPtr FileUriOf(const QString &path)
{
    GError *rawError = nullptr;
    GCharPtr uri(gst_filename_to_uri(QFile::encodeName(path).constData(), &rawError));
    const GErrorPtr error(rawError);
    return uri;
}
