// Where the main window opens: its wanted size, made to fit the screen's
// free area (less the window frame), and centred on it.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// The client rectangle: wanted, shrunk where the area less the frame is
// smaller (never below 1 x 1), its frame centred on the area.
QRect FitWindowToScreen(QSize wanted, QRect available, QMargins frame);
