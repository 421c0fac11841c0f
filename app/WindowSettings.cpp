// What the window keeps between runs, in the user's settings file: its size,
// place and maximized state, and the table size. A first run has none of it
// and opens as designed.
#include "app/TForm1.h"
#include "engine/PlayerState.h"
#include "filelist/LastFolder.h"

#include <QAction>
#include <QSettings>

namespace {

const QString GeometryKey = QStringLiteral("Window/Geometry");
const QString MaximizedKey = QStringLiteral("Window/Maximized");
const QString TableSizeKey = QStringLiteral("Table/Size");

} // namespace

void TForm1::RestoreSettings()
{
    const QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    bool known = false;
    const int n = settings.value(TableSizeKey).toInt(&known);
    QAction *sizes[] = {N2x21, N3x31, N4x41, N5x51, N6x61};
    if (known && n >= 2 && n <= 6) {
        player.COLS = n;
        player.ROWS = n;
        player.ITEMS = n * n;
        sizes[n - 2]->setChecked(true);
    }
    // Qt puts a window whose screen has gone back on one that is there.
    const QByteArray geometry = settings.value(GeometryKey).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    // Only what this program wrote counts; anything else is no.
    if (settings.value(MaximizedKey).toString() == QLatin1String("true"))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::SaveSettings() const
{
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    settings.setValue(GeometryKey, WindowGeometry());
    settings.setValue(MaximizedKey, WindowMaximized());
    settings.setValue(TableSizeKey, player.COLS);
}
