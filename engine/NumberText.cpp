/*
 * Formats through a copy of the system locale fetched on each call, so changing its number options
 * affects nothing else.
 */
#include "engine/NumberText.h"

#include <QLocale>

QString FloatToStr(double value)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}
