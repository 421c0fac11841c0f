/*
 * Keeps the sound choice as text under one key of the INI settings file, which each call opens
 * afresh, so both functions must share key and path.
 */
#include "sound/SoundFromSetting.h"

#include "filelist/LastFolder.h"

#include <QSettings>

namespace {

const QString SoundFromKey = QStringLiteral("Table/SoundFrom");

} // namespace

SoundFrom RememberedSoundFrom()
{
    const QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    return SoundFromOfText(settings.value(SoundFromKey).toString());
}

void RememberSoundFrom(SoundFrom from)
{
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    settings.setValue(SoundFromKey, SoundFromText(from));
}
