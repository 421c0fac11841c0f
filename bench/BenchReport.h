// The benchmark's results: one row per clip and table size, printed as a
// table or as JSON, with the targets each row is held to.
#pragma once

#include <QJsonObject>
#include <QString>

// A row: the table run's figures with its plain-decoding yardstick merged
// in ("plain_cpu_per_frame_ms", "ratio", and for the heavy clip the share
// of two cores' plain decoding that was shown).
QJsonObject CombineRow(const QString &clip, int n, QJsonObject table, const QJsonObject &plain);

// The rows as a text table followed by the targets, met or not.
QString FormatReport(const QJsonObject &report);
