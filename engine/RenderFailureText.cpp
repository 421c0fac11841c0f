/*
 * Turns a failed open into the text the user reads, joined by newlines: a fixed headline, the
 * file's name and, when one is known, the reason. The UnableToRenderMessage with arguments takes
 * its headline from the one without and its reason from reasonText, which hands a missing codec on
 * to missingCodecText. No state is kept, so the text depends on the arguments alone.
 */
#include "engine/RenderFailureText.h"

#include <QStringList>

namespace {

QString missingCodecText(const RenderFailure &why, bool installerOffered)
{
    // With no codec names the sentence ends without a list; otherwise the names H.264 and AAC,
    // say, give "not installed: H.264, AAC."
    QString text = why.missing.isEmpty()
                       ? QStringLiteral("A codec it needs is not installed.")
                       : QStringLiteral("A codec it needs is not installed: %1.").arg(why.missing.join(QStringLiteral(", ")));
    if (installerOffered)
        return text + QStringLiteral("\nThe desktop's codec installer can install it now.");
    return text + QStringLiteral("\nInstall the GStreamer plugin that provides it (on Debian it is in "
                                 "gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, "
                                 "gstreamer1.0-plugins-ugly or gstreamer1.0-libav), or install "
                                 "gstreamer1.0-packagekit so that the right package is offered.");
}

QString reasonText(const RenderFailure &why, bool installerOffered)
{
    switch (why.problem) {
    // Leaves the switch for the empty return below, which makes the caller drop the reason line
    // instead of ending on a blank one.
    case RenderProblem::Unknown:
        break;
    case RenderProblem::Missing:
        return QStringLiteral("There is no such file.");
    case RenderProblem::NotLocal:
        return QStringLiteral("Only files on this computer can be opened.");
    case RenderProblem::NoPermission:
        return QStringLiteral("You have no permission to read it.");
    case RenderProblem::NotAFile:
        return QStringLiteral("It is a folder or a device, not a file.");
    case RenderProblem::Empty:
        return QStringLiteral("The file is empty.");
    case RenderProblem::NotAMediaFile:
        return QStringLiteral("It is not a video file.");
    case RenderProblem::NoVideoStream:
        return QStringLiteral("It has no video stream: sound only, or a still picture.");
    case RenderProblem::MissingCodec:
        return missingCodecText(why, installerOffered);
    case RenderProblem::Damaged:
        return QStringLiteral("The file is damaged or cut short.");
    case RenderProblem::TooSlow:
        return QStringLiteral("It did not open in time: it may be damaged, or on a slow drive.");
    }
    return {};
}

} // namespace

QString UnableToRenderMessage()
{
    return QStringLiteral("zideza: unable to render");
}

QString UnableToRenderMessage(const QString &file, const RenderFailure &why, bool installerOffered)
{
    // Without a name, why is not looked at, even when it holds a reason.
    if (file.isEmpty())
        return UnableToRenderMessage();
    QStringList lines{UnableToRenderMessage(), file};
    const QString reason = reasonText(why, installerOffered);
    if (!reason.isEmpty())
        lines.append(reason);
    return lines.join(u'\n');
}
