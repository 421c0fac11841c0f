// Clock texts for the status bar: "1:23:45 (5 025 sec)".
#pragma once

#include <QString>

#include <cstdint>

QString GetTimeForMovie(std::int32_t secs);

// The clock part alone, H:MM:SS: "1:23:45".
QString ClockText(std::int32_t secs);

// Groups the decimal digits of n in threes from the right with plain spaces,
// whatever the locale says.
QString NiceNumberView(std::int64_t n);
