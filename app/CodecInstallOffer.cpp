/*
 * Asks the user first, then starts the installer and leaves its outcome to a callback; declining
 * ends the matter without a further message.
 */
#include "app/CodecInstallOffer.h"

#include "app/MessageBox.h"
#include "engine/media/gst/CodecInstaller.h"

void OfferCodecInstall(const QString &text, const QStringList &installerDetails)
{
    if (!ShowMessageWithAction(text, QStringLiteral("Install…")))
        return;
    const bool started = InstallCodecs(installerDetails, [](bool installed) {
        ShowMessage(installed ? QStringLiteral("The codec is installed. Open the file again to play it.")
                              : QStringLiteral("The codec was not installed."));
    });
    // Nothing was started here, so this reports that instead.
    if (!started)
        ShowMessage(QStringLiteral("The codec installer could not be started."));
}
