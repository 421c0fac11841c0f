// The benchmark's results: one row per clip and table size, printed as a
// table or as JSON, with the targets each row is held to.
#pragma once

#include <QJsonObject>
#include <QString>

// A row: the table run's figures with its plain-decoding yardstick merged
// in ("plain_cpu_per_frame_ms", "ratio", and for the heavy clip the share
// of two cores' plain decoding that was shown) and the ceiling of N x N
// plain decoders at once ("ceiling_fps", capped at the frames due, and
// "share_of_ceiling", the frames shown per second over it).
QJsonObject CombineRow(const QString &clip, int n, QJsonObject table, const QJsonObject &plain,
                       const QJsonObject &ceiling);

// A film's row with what ffmpeg decodes of the whole film on two threads
// ("ffmpeg_all_fps", "ffmpeg_key_fps") and, from that, the pictures per cell
// per second the cores could give at most ("ffmpeg_cell_fps", capped at the
// frames due).
void AddFilmCeiling(QJsonObject &row, const QJsonObject &filmCeiling);

// The rows as a text table followed by the targets, met or not.
QString FormatReport(const QJsonObject &report);
