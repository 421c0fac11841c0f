/*
 * Hands missing-codec details to GStreamer's asynchronous installer and reports the outcome
 * through a callback. The callback lives on the heap between the two, owned by installerEnded once
 * the installer has started.
 */
#include "engine/media/gst/CodecInstaller.h"

#include <gst/gst.h>
#include <gst/pbutils/install-plugins.h>

#include <memory>
#include <vector>

namespace {

using Done = std::function<void(bool)>;

void installerEnded(GstInstallPluginsReturn result, gpointer data)
{
    // Takes ownership back, so the callback is freed after its one run.
    const std::unique_ptr<Done> done(static_cast<Done *>(data));
    const bool installed = result == GST_INSTALL_PLUGINS_SUCCESS;
    if (installed)
        gst_update_registry();
    if (*done)
        (*done)(installed);
}

} // namespace

bool CodecInstallerAvailable()
{
    return gst_install_plugins_supported() != FALSE;
}

bool InstallCodecs(const QStringList &installerDetails, std::function<void(bool installed)> done)
{
    if (installerDetails.isEmpty())
        return false;
    std::vector<QByteArray> texts;
    for (const QString &detail : installerDetails)
        texts.push_back(detail.toUtf8());
    // These pointers reach into texts, which must stay unchanged until the call returns.
    std::vector<gchar *> details;
    for (QByteArray &text : texts)
        details.push_back(text.data());
    details.push_back(nullptr);
    auto *pending = new Done(std::move(done));
    const GstInstallPluginsReturn started =
        gst_install_plugins_async(details.data(), nullptr, installerEnded, pending);
    if (started != GST_INSTALL_PLUGINS_STARTED_OK) {
        // installerEnded won't run in this case, so the callback is freed here.
        delete pending;
        return false;
    }
    return true;
}
