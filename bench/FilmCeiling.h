// What ffmpeg decodes of a whole film on the bench's processors, with two
// threads: every picture, and the key frames alone (-skip_frame nokey).
// The yardstick for a table of a film too heavy to show whole.
#pragma once

#include <QJsonObject>
#include <QString>

// "all_fps" and "key_fps" (pictures decoded per second of wall time),
// "key_frame_ms" (wall time per key frame); "error" when ffmpeg failed.
QJsonObject MeasureFilmCeiling(const QString &film);
