// The program's icon, on its windows and in the desktop's task switcher.
#pragma once

#include <QIcon>
#include <QString>

// The name the desktop knows the program by: its desktop entry's and its
// icon's (org.tessaplay.Devo.desktop, org.tessaplay.Devo.svg).
QString DesktopId();

// The icon theme's, so a user's theme may restyle it, else the picture the
// package installs into the theme, carried in the program's resources.
QIcon ProgramIcon();
