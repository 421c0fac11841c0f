// A table too heavy for the machine lands a cell on the key frame before its
// stretch; that cell then plays late. The table's progress is its last
// cell's position less its start offset, so that position must not fall
// before where the cell's seek put it, nor go back while it plays: the
// progress showed "-18%" on a 6 x 6 table of a phone's film.
#include "engine/media/gst/PlaybinPipeline.h"
#include "engine/media/video/FrameMailbox.h"
#include "tests/media/GraphTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// 1080p H.264 with B-frames and one key frame for all of its 3 s: landing
// exactly near its end takes decoding most of it, on its key frame at once.
ClipRecipe longGroupClip()
{
    ClipRecipe recipe = H264AacMp4Recipe();
    recipe.fileName = QStringLiteral("one_group_1080p.mp4");
    recipe.width = 1920;
    recipe.height = 1080;
    recipe.fps = 30;
    recipe.seconds = 3.0;
    recipe.keyframeInterval = 90;
    recipe.outputArgs = {QStringLiteral("-bf"), QStringLiteral("3")};
    return recipe;
}

constexpr gint64 TargetNs = 2'500'000'000;

TEST(PipelinePosition, ACellLandedOnAnEarlierKeyFrameGoesForwardFromItsTarget)
{
    const QString path = ClipPath(longGroupClip());
    ASSERT_FALSE(path.isEmpty());
    PlaybinPipeline pipeline(std::make_shared<FrameMailbox>());
    ASSERT_EQ(S_OK, pipeline.render(path));
    ASSERT_EQ(S_OK, pipeline.run());

    // As the start gate does for a big table on a loaded machine: stand at
    // the target, land on the key frame before it, then start.
    ASSERT_EQ(S_OK, pipeline.seekToNs(TargetNs));
    pipeline.standAtTarget();
    pipeline.landOnKeyFrame();
    ASSERT_TRUE(PollUntil([&] { return pipeline.landedAtTarget(); }, std::chrono::seconds(20)));
    pipeline.startFromTarget();

    gint64 lowest = G_MAXINT64, previous = 0;
    int backSteps = 0;
    PollUntil([&] {
        gint64 at = 0;
        if (SUCCEEDED(pipeline.positionNs(at))) {
            lowest = std::min(lowest, at);
            backSteps += at < previous ? 1 : 0;
            previous = at;
        }
        return false;
    }, std::chrono::milliseconds(400));
    EXPECT_GE(lowest, TargetNs - pipeline.halfFrameNs());
    EXPECT_EQ(0, backSteps);
}

} // namespace
