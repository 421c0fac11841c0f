// The general float-to-text form of status texts and captions: up to 15
// significant digits, no trailing zeros, the user's decimal separator, no
// digit grouping.
#pragma once

#include <QString>

QString FloatToStr(double value);
