/*
 * Builds a time text from whole seconds: GetTimeForMovie joins the clock from ClockText and the
 * total grouped by NiceNumberView.
 */
#include "engine/TimeText.h"

QString NiceNumberView(std::int64_t n)
{
    const QString digits = QString::asprintf("%lli", static_cast<long long>(n));
    QString out;
    int k = 0;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        out.prepend(digits[i]);
        if (++k == 3) {
            out.prepend(QLatin1Char(' '));
            k = 0;
        }
    }
    // A digit count divisible by three leaves a space in front: 123456 is " 123 456" before
    // trimming.
    return out.trimmed();
}

QString ClockText(std::int32_t secs)
{
    QString text;
    std::int32_t rest;
    if (secs < 3600) {
        text += QLatin1String("0:");
        rest = secs;
    } else {
        // Hours are neither padded nor capped: 5025 gives "1:" and a rest of 1425, which becomes
        // 23 minutes and 45 seconds.
        text += QString::asprintf("%i:", secs / 3600);
        rest = secs % 3600;
    }

    std::int32_t s;
    if (rest < 60) {
        text += QLatin1String("00:");
        s = rest;
    } else {
        const std::int32_t m = rest / 60;
        s = rest % 60;
        text += m >= 10 ? QString::asprintf("%i:", m) : QString::asprintf("0%i:", m);
    }

    text += s > 9 ? QString::asprintf("%i", s) : QString::asprintf("0%i", s);
    return text;
}

QString GetTimeForMovie(std::int32_t secs)
{
    return ClockText(secs) + QLatin1String(" (") + NiceNumberView(secs) + QLatin1String(" sec)");
}
