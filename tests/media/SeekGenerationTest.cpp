// How far a pipeline's newest seek has come, told by one generation: which
// end of the data belongs to it, and when its flush lets pictures through.
#include "engine/media/gst/SeekGeneration.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct EndCase {
    const char *name;
    int seeks;                  // asked for, the newest carrying seqnum 100 + seeks
    std::optional<guint64> mark; // the mark read, by generation
    guint32 endSeqnum;
    bool belongs;
};

void PrintTo(const EndCase &c, std::ostream *os)
{
    *os << c.name;
}

class EndOfData : public testing::TestWithParam<EndCase> {};

TEST_P(EndOfData, BelongsToTheNewestSeekOnlyWithItsNumberOrAfterItsMark)
{
    const EndCase &c = GetParam();
    SeekGeneration seeks;
    for (int i = 1; i <= c.seeks; ++i)
        seeks.ask(static_cast<guint32>(100 + i));
    if (c.mark)
        seeks.markRead(*c.mark);
    EXPECT_EQ(c.belongs, seeks.endBelongsToNewest(c.endSeqnum));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfData,
    testing::Values(EndCase{"before any seek every end counts", 0, std::nullopt, 7, true},
                    EndCase{"the newest seek's number", 2, std::nullopt, 102, true},
                    EndCase{"an older seek's number, before the mark", 2, std::nullopt, 101, false},
                    EndCase{"an older number after the newest seek's mark", 2, guint64{2}, 101, true},
                    EndCase{"after an older seek's mark only", 2, guint64{1}, 55, false},
                    EndCase{"no mark is generation 0", 1, guint64{0}, 55, false}),
    [](const testing::TestParamInfo<EndCase> &info) { return "case" + std::to_string(info.index); });

TEST(SeekStages, AFlushCountsForTheSeekGoingOutOnlyAndAFailedSeekNeedsNone)
{
    SeekGeneration seeks;
    const guint64 first = seeks.ask(1);
    const guint64 second = seeks.ask(2);
    EXPECT_FALSE(seeks.allMade());
    // The first was superseded on the worker: never made.
    seeks.flushReached(); // a flush before the seek goes out is an older one's
    EXPECT_FALSE(seeks.flushedThrough(second));
    seeks.sending(second);
    EXPECT_FALSE(seeks.flushedThrough(second)) << "sent, its flush not yet at the sink";
    seeks.flushReached();
    EXPECT_TRUE(seeks.flushedThrough(first));
    EXPECT_TRUE(seeks.flushedThrough(second));
    EXPECT_FALSE(seeks.allMade()) << "made only once the worker says so";
    seeks.made(second, false);
    EXPECT_TRUE(seeks.allMade());

    const guint64 failing = seeks.ask(3);
    EXPECT_FALSE(seeks.flushedThrough(failing));
    seeks.made(failing, true);
    EXPECT_TRUE(seeks.flushedThrough(failing));
    EXPECT_TRUE(seeks.allMade());
}

} // namespace
