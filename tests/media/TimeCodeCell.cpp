/*
 * Renders a clip into a test graph whose video window sits at a given x of a shared panel, then
 * finds that window again by its x to decode the frame number from the picture it shows.
 */
#include "tests/media/TimeCodeCell.h"

#include "engine/media/video/VideoWindow.h"
#include "tests/support/TimeCodeFrames.h"

#include <QWidget>

#include <gtest/gtest.h>

void TimeCodeCell::open(QWidget &owner, int left, const QString &clip, int frameBits)
{
    panel = &owner;
    x = left;
    bits = frameBits;
    g = CreateTestGraph();
    EXPECT_EQ(S_OK, RenderPath(g.graph.get(), clip));
    EXPECT_EQ(S_OK, g.window->put_Owner(&owner));
    EXPECT_EQ(S_OK, g.window->SetWindowPosition(x, 0, 200, 150));
}

VideoWindow *TimeCodeCell::window() const
{
    for (VideoWindow *w : panel->findChildren<VideoWindow *>()) {
        // Only x tells the cells of one panel apart, so each needs an x of its own.
        if (w->x() == x)
            return w;
    }
    return nullptr;
}

int TimeCodeCell::shown() const
{
    const VideoWindow *w = window();
    if (!w || w->frame().isNull())
        return -1;
    return TimeCode::ReadFrameNumber(w->frame(), w->frame().rect(), bits);
}
