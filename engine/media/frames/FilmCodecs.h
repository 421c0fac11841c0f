// The codecs a film is made with, for a contact sheet's header line.
#pragma once

#include <QString>
#include <QStringList>

// The descriptions GStreamer gives the film's streams' formats ("H.264
// (High Profile)", "MPEG-4 AAC"), pictures first, then sound, each once;
// empty when the film cannot be read within a few seconds.
QStringList DescribeFilmCodecs(const QString &path);
