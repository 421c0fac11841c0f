/*
 * Checks how a count of seconds is written as a clock time with the total in parentheses, and how
 * a whole number is split into groups of three digits. Two tables of worked values feed one
 * parameterized test each, and a row is an input with its exact text. The total inside the
 * parentheses follows the same grouping as the plain numbers. The rows share no state, so their
 * order does not matter.
 */
#include "engine/TimeText.h"

#include <gtest/gtest.h>

namespace {

struct TimeCase {
    std::int32_t secs;
    const char *text;
};

class GetTimeForMovieTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(GetTimeForMovieTest, WritesClockAndGroupedSeconds)
{
    EXPECT_EQ(GetTimeForMovie(GetParam().secs).toStdString(), GetParam().text);
}

// Pairs such as 59 and 60 or 3599 and 3600 sit on both sides of a carry. Hours are neither padded
// nor wrapped into days: 1234567 is 342 x 3600 + 56 x 60 + 7. The last row is the largest value
// secs can hold.
INSTANTIATE_TEST_SUITE_P(WorkedValues, GetTimeForMovieTest,
                         ::testing::Values(TimeCase{0, "0:00:00 (0 sec)"}, TimeCase{9, "0:00:09 (9 sec)"},
                                           TimeCase{59, "0:00:59 (59 sec)"}, TimeCase{60, "0:01:00 (60 sec)"},
                                           TimeCase{599, "0:09:59 (599 sec)"}, TimeCase{600, "0:10:00 (600 sec)"},
                                           TimeCase{3599, "0:59:59 (3 599 sec)"},
                                           TimeCase{3600, "1:00:00 (3 600 sec)"},
                                           TimeCase{3659, "1:00:59 (3 659 sec)"},
                                           TimeCase{3660, "1:01:00 (3 660 sec)"},
                                           TimeCase{5025, "1:23:45 (5 025 sec)"},
                                           TimeCase{36000, "10:00:00 (36 000 sec)"},
                                           TimeCase{1234567, "342:56:07 (1 234 567 sec)"},
                                           TimeCase{2147483647, "596523:14:07 (2 147 483 647 sec)"}));

struct GroupCase {
    std::int64_t n;
    const char *text;
};

class NiceNumberViewTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(NiceNumberViewTest, GroupsDigitsInThreesWithPlainSpaces)
{
    EXPECT_EQ(NiceNumberView(GetParam().n).toStdString(), GetParam().text);
}

// Groups are counted from the right, so the first may be shorter, as in "5 025". 123456 shows that
// a full first group gets no space before it.
INSTANTIATE_TEST_SUITE_P(WorkedValues, NiceNumberViewTest,
                         ::testing::Values(GroupCase{7, "7"}, GroupCase{999, "999"}, GroupCase{1000, "1 000"},
                                           GroupCase{5025, "5 025"}, GroupCase{123456, "123 456"},
                                           GroupCase{2147483647, "2 147 483 647"}));

} // namespace
