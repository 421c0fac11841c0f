// A picture of a table: the pictures found at the cells' moments, laid out
// row by row as the table's cells (SheetGeometry), each optionally labelled
// with its moment, under an optional header line; and its saving, which
// never leaves a half-written file.
#pragma once

#include "table/CellMoments.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct SheetContent {
    int grid = 0;
    QSize picture;                    // the size of each cell's picture
    std::vector<QImage> pictures;     // one per cell; a null one is drawn black
    std::vector<std::int64_t> momentsNs; // one per cell, for the labels
    bool labels = false;              // each cell's moment, H:MM:SS, in its corner
    QString header;                   // drawn above the pictures; empty: none
};

// Needs a QGuiApplication (fonts), an offscreen one will do.
QImage DrawSheet(const SheetContent &content);

// The geometry DrawSheet lays the content out by.
SheetGeometry SheetGeometryFor(const SheetContent &content);

// The label of a moment: whole seconds as H:MM:SS.
QString MomentLabel(std::int64_t ns);

// Whether a picture can be saved at path (its folder takes a new file, an
// existing one may be replaced); error says why not.
bool CanSavePicture(const QString &path, QString &error);

// Writes the picture as PNG to a temporary file beside path and puts it in
// place only when it is whole; error says why when it fails.
bool SavePicture(const QImage &picture, const QString &path, QString &error);

// The header line of a contact sheet: "clip.mp4   0:01:40   1920x1080
// 25.000 fps   H.264 (High Profile), MPEG-4 AAC"; a variable or unknown
// frame rate reads "variable frame rate".
QString SheetHeaderLine(const QString &fileName, double durationSec, long width, long height,
                        double secondsPerFrame, const QStringList &codecs);
