/*
 * Uses one id for both the theme lookup and the fallback resource path.
 */
#include "app/ProgramIcon.h"

QString DesktopId()
{
    return QStringLiteral("org.tessaplay.Devo");
}

QIcon ProgramIcon()
{
    return QIcon::fromTheme(DesktopId(), QIcon(QStringLiteral(":/icons/%1.svg").arg(DesktopId())));
}
