#include "app/DisplayReach.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cstring>

namespace {

bool isOption(const char *argument, const char *name)
{
    // Qt takes its own options with one dash or two.
    if (std::strncmp(argument, "--", 2) == 0)
        ++argument;
    return std::strcmp(argument, name) == 0;
}

// The platform named last on the command line, else the environment's.
QByteArray chosenPlatform(int argc, char **argv)
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (isOption(argv[i], "-platform"))
            platform = argv[i + 1];
    return platform;
}

bool needsDisplay(const QByteArray &platform)
{
    // Qt tries a list ("wayland;xcb") in turn; its first entry tells.
    return platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
}

bool displayNamed(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (isOption(argv[i], "-display"))
            return true;
    // A Wayland client without WAYLAND_DISPLAY connects to "wayland-0".
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/wayland-0"));
}

} // namespace

bool DisplayOutOfReach(int argc, char **argv)
{
    return needsDisplay(chosenPlatform(argc, argv)) && !displayNamed(argc, argv);
}
