/*
 * Reduces what a render reports to one problem and, for a missing codec, the names and installer
 * details of the missing pieces. The note functions fill found_ as reports arrive and set the
 * problem only while it is Unknown, so the order of calls decides which cause stays. failure()
 * then weighs a copy: a missing video decoder outranks that cause, and the result code counts only
 * if there is none.
 */
#include "engine/media/gst/RenderDiagnosis.h"

#include "engine/media/gst/GstPtr.h"
#include "engine/media/gst/PipelineBus.h"

#include <gst/pbutils/missing-plugins.h>

namespace {

RenderProblem problemOfError(const GError &error)
{
    // Error codes are numbered separately in each domain, so a code means nothing until its domain
    // is known.
    if (error.domain == GST_RESOURCE_ERROR) {
        switch (error.code) {
        case GST_RESOURCE_ERROR_NOT_FOUND:
            return RenderProblem::Missing;
        case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
            return RenderProblem::NoPermission;
        default:
            return RenderProblem::Damaged;
        }
    }
    if (error.domain == GST_STREAM_ERROR) {
        switch (error.code) {
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
        case GST_STREAM_ERROR_WRONG_TYPE:
            return RenderProblem::NotAMediaFile;
        case GST_STREAM_ERROR_CODEC_NOT_FOUND:
            return RenderProblem::MissingCodec;
        default:
            return RenderProblem::Damaged;
        }
    }
    if (error.domain == GST_CORE_ERROR && error.code == GST_CORE_ERROR_MISSING_PLUGIN)
        return RenderProblem::MissingCodec;
    // Unknown leaves the place open: a later error, or the result code in failure(), can still
    // supply the cause.
    return RenderProblem::Unknown;
}

// What to call a missing piece. GStreamer's own description, but for a
// stream its container could not name ("video/x-unknown decoder"): that one
// is called by the code the file gives it, which is what a user can look up.
QString missingPieceName(GstMessage *missing, const gchar *description)
{
    const GstCapsPtr caps = MissingPluginCaps(missing);
    // `format`, `kind` and `code` point into the caps, so `caps` must live until the text has been
    // copied into a QString.
    const GstStructure *format = caps && gst_caps_get_size(caps.get()) > 0 ? gst_caps_get_structure(caps.get(), 0) : nullptr;
    const gchar *kind = format ? gst_structure_get_name(format) : nullptr;
    if (kind && g_str_has_suffix(kind, "/x-unknown")) {
        // A video/x-unknown format with the fourcc ABCD is named as the video codec “ABCD”. With
        // neither field present, the description is used after all.
        const gchar *code = gst_structure_get_string(format, "fourcc");
        if (!code)
            code = gst_structure_get_string(format, "codec-id");
        if (code)
            return QStringLiteral("the %1 codec \u201C%2\u201D")
                .arg(g_str_has_prefix(kind, "video/") ? QStringLiteral("video") : QStringLiteral("sound"),
                     QString::fromUtf8(code));
    }
    return QString::fromUtf8(description ? description : "");
}

} // namespace

void RenderDiagnosis::noteFile(std::optional<RenderProblem> problem)
{
    if (problem && found_.problem == RenderProblem::Unknown)
        found_.problem = *problem;
}

void RenderDiagnosis::note(GstMessage *message)
{
    // Once a cause is set, a further error message skips this block and is turned away by the
    // missing-plugin check below.
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && found_.problem == RenderProblem::Unknown) {
        GError *raw = nullptr;
        gst_message_parse_error(message, &raw, nullptr);
        // Parsing hands over a copy of the error, which this pointer frees.
        const GErrorPtr error(raw);
        if (error)
            found_.problem = problemOfError(*error);
        return;
    }
    if (!gst_is_missing_plugin_message(message))
        return;
    const GCharPtr description(gst_missing_plugin_message_get_description(message));
    const GCharPtr detail(gst_missing_plugin_message_get_installer_detail(message));
    const QString name = missingPieceName(message, description.get());
    // Repeated reports of one piece are listed once. Names and details are filtered separately, so
    // the two lists can differ in length and must not be matched by index.
    if (!name.isEmpty() && !found_.missing.contains(name))
        found_.missing.append(name);
    const QString installer = QString::fromUtf8(detail ? detail.get() : "");
    if (!installer.isEmpty() && !found_.installerDetails.contains(installer))
        found_.installerDetails.append(installer);
    // Once set this stays set, so a later report about a sound decoder cannot undo it.
    videoDecoderMissing_ = videoDecoderMissing_ || IsMissingVideoDecoder(message);
}

void RenderDiagnosis::noteNoVideo()
{
    if (found_.problem == RenderProblem::Unknown)
        found_.problem = RenderProblem::NoVideoStream;
}

RenderFailure RenderDiagnosis::failure(HRESULT hr) const
{
    RenderFailure failure = found_;
    // A film whose picture cannot be decoded says so most precisely by the
    // decoder it lacks, whatever error followed.
    if (videoDecoderMissing_)
        failure.problem = RenderProblem::MissingCodec;
    else if (failure.problem == RenderProblem::Unknown && hr == VFW_E_TIMEOUT)
        failure.problem = RenderProblem::TooSlow;
    else if (failure.problem == RenderProblem::Unknown && hr == VFW_E_NOT_FOUND)
        failure.problem = RenderProblem::Missing;
    else if (failure.problem == RenderProblem::Unknown && hr == VFW_E_UNSUPPORTED_STREAM)
        failure.problem = RenderProblem::Damaged;
    // The missing pieces belong to the message only when they are why.
    if (failure.problem != RenderProblem::MissingCodec) {
        // If a sound decoder is missing but the problem is Damaged, the decoder is left out of the
        // result. found_ still has it, so asking again with another code starts from the full
        // record.
        failure.missing.clear();
        failure.installerDetails.clear();
    }
    return failure;
}
