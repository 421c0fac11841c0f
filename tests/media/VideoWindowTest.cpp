// The graph's video window: a child of the owner panel, placed where asked,
// showing frames scaled to its own size, black before the first frame, and
// gone when the graph is.
#include "engine/media/video/VideoWindow.h"
#include "tests/media/GraphTestKit.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

class VideoWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.resize(640, 480);
        panel.show();
        g = CreateTestGraph();
    }

    // A test may have released the graph already, so release has to bear a second call. Here it
    // also runs while the panel that owns the video window still exists.
    void TearDown() override { g.release(); }

    VideoWindow *window() { return panel.findChild<VideoWindow *>(); }

    // An ASSERT leaves only the function it stands in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void renderClip()
    {
        const QString path = ClipPath(H264AacMp4Recipe());
        ASSERT_FALSE(path.isEmpty());
        ASSERT_EQ(S_OK, RenderPath(g.graph.get(), path));
    }

    QSize shownFrameSize()
    {
        // Before put_Owner there is no child to find; the invalid QSize then counts as empty and
        // equals no size that the tests poll for.
        VideoWindow *w = window();
        return w ? w->frame().size() : QSize();
    }

    QWidget panel;
    TestGraph g;
};

TEST_F(VideoWindowTest, IsAChildOfTheOwnerPlacedAsAsked)
{
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(renderClip());
    // Rendering alone puts nothing on the panel; the window becomes its child with put_Owner.
    EXPECT_EQ(nullptr, window());
    ASSERT_EQ(S_OK, g.window->put_Owner(&panel));
    ASSERT_EQ(S_OK, g.window->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS));
    ASSERT_EQ(S_OK, g.window->SetWindowPosition(10, 20, 200, 150));

    VideoWindow *w = window();
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(&panel, w->parentWidget());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QRect(10, 20, 200, 150), w->geometry());
    EXPECT_FALSE(w->accessibleName().isEmpty());
    // Clicks on the picture land on the panel underneath.
    EXPECT_EQ(nullptr, panel.childAt(110, 95));

    // Negative sizes still have to move the window, and must leave it empty rather than keep the
    // old 200 x 150.
    ASSERT_EQ(S_OK, g.window->SetWindowPosition(5, 6, -30, -1));
    EXPECT_EQ(QPoint(5, 6), w->pos());
    EXPECT_TRUE(w->size().isEmpty());
}

TEST_F(VideoWindowTest, ShowsFramesAtItsOwnSizeAndFollowsAResize)
{
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(renderClip());
    ASSERT_EQ(S_OK, g.window->put_Owner(&panel));
    ASSERT_EQ(S_OK, g.window->SetWindowPosition(0, 0, 200, 150));
    // Run may answer with a success code other than S_OK, so any value that is not negative
    // passes.
    ASSERT_GE(g.control->Run(), 0);
    EXPECT_TRUE(PollUntil([&] { return shownFrameSize() == QSize(200, 150); })) << shownFrameSize().width();

    ASSERT_EQ(S_OK, g.window->SetWindowPosition(30, 40, 123, 77));
    EXPECT_TRUE(PollUntil([&] { return shownFrameSize() == QSize(123, 77); })) << shownFrameSize().width();

    // A picture, not a blank: the test pattern has bright colours.
    const QImage shown = window()->grab().toImage();
    // Samples every eighth pixel each way. At a device pixel ratio of 1, 123 x 77 gives 16 x 10 =
    // 160 points, and more than 10 of them must be brighter than grey 64.
    int bright = 0;
    for (int y = 0; y < shown.height(); y += 8)
        for (int x = 0; x < shown.width(); x += 8)
            bright += qGray(shown.pixel(x, y)) > 64;
    EXPECT_GT(bright, 10);
}

TEST_F(VideoWindowTest, IsBlackWithoutAFrame)
{
    ASSERT_FALSE(HasFatalFailure());
    // The failed render is wanted here: the graph can still give a window, but no frame ever
    // reaches it.
    ASSERT_LT(RenderPath(g.graph.get(), Clips().missingFile()), 0);
    ASSERT_EQ(S_OK, g.window->put_Owner(&panel));
    ASSERT_EQ(S_OK, g.window->SetWindowPosition(0, 0, 64, 48));
    const QImage shown = window()->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(qRgb(0, 0, 0), shown.pixel(32, 24));
    EXPECT_EQ(qRgb(0, 0, 0), shown.pixel(0, 0));
}

TEST_F(VideoWindowTest, GoesAwayWithTheGraph)
{
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(renderClip());
    ASSERT_EQ(S_OK, g.window->put_Owner(&panel));
    ASSERT_EQ(S_OK, g.window->SetWindowPosition(0, 0, 200, 150));
    ASSERT_GE(g.control->Run(), 0);
    // Waits for a real frame, so that the release below meets a pipeline that is already
    // delivering.
    ASSERT_TRUE(PollUntil([&] { return !shownFrameSize().isEmpty(); }));

    // Released while running, as the program does: no stop first.
    g.release();
    EXPECT_TRUE(PollUntil([&] { return window() == nullptr; }));
    // Frames still in flight from the stopping pipeline reach nothing.
    ProcessEventsFor(std::chrono::milliseconds(200));
}

TEST_F(VideoWindowTest, NoOwnerRemovesTheWindow)
{
    ASSERT_FALSE(HasFatalFailure());
    // No clip is rendered: setting the owner is enough to create the window, and a null owner to
    // remove it.
    ASSERT_EQ(S_OK, g.window->put_Owner(&panel));
    ASSERT_NE(nullptr, window());
    ASSERT_EQ(S_OK, g.window->put_Owner(nullptr));
    EXPECT_TRUE(PollUntil([&] { return window() == nullptr; }));
}

} // namespace
