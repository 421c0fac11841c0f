// The counting holder: every holder owns exactly one reference whatever was
// done to it (copied, moved, assigned, reset), so an object lives as long as
// its last holder and no longer. A reference too many leaks a pipeline with
// its threads; one too few frees it under a job still using it.
#include "engine/media/gst/GstPtr.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using ElementRef = GstRef<GstElement>;

struct HoldingCase {
    const char *what;
    // Leaves in `kept` the holders that still hold `element` (nulls allowed).
    std::function<void(GstElement *element, std::vector<ElementRef> &kept)> act;
    int heldRefs; // references the holders in `kept` own together
};

const HoldingCase HoldingCases[] = {
    {"share takes a reference of its own", [](GstElement *e, auto &kept) { kept.push_back(ElementRef::share(e)); }, 1},
    {"adopt takes over the caller's",
     [](GstElement *e, auto &kept) { kept.push_back(ElementRef::adopt(GST_ELEMENT(gst_object_ref(e)))); }, 1},
    {"a copy holds one more",
     [](GstElement *e, auto &kept) {
         const ElementRef first = ElementRef::share(e);
         kept.push_back(first);
         kept.push_back(first);
     },
     2},
    {"a move passes the one it has",
     [](GstElement *e, auto &kept) {
         ElementRef first = ElementRef::share(e);
         kept.push_back(std::move(first));
         EXPECT_FALSE(first);
     },
     1},
    {"assigning a copy over a holder releases what it held",
     [](GstElement *e, auto &kept) {
         ElementRef target = ElementRef::share(e);
         const ElementRef source = ElementRef::share(e);
         target = source;
         kept.push_back(target);
     },
     1},
    {"assigning a holder to itself keeps its one",
     [](GstElement *e, auto &kept) {
         ElementRef self = ElementRef::share(e);
         ElementRef &alias = self;
         self = alias;
         kept.push_back(std::move(self));
     },
     1},
    {"assigning nothing releases",
     [](GstElement *e, auto &kept) {
         ElementRef held = ElementRef::share(e);
         held = ElementRef();
         EXPECT_FALSE(held);
         kept.push_back(held);
     },
     0},
    {"reset releases, and a second reset does nothing",
     [](GstElement *e, auto &kept) {
         ElementRef held = ElementRef::share(e);
         held.reset();
         held.reset();
         kept.push_back(held);
     },
     0},
};

void PrintTo(const HoldingCase &holding, std::ostream *out)
{
    *out << holding.what;
}

class CountingHolder : public ::testing::TestWithParam<HoldingCase> {
protected:
    static void SetUpTestSuite() { gst_init(nullptr, nullptr); }
};

int refsOf(GstElement *element)
{
    return static_cast<int>(GST_OBJECT_REFCOUNT_VALUE(element));
}

} // namespace

TEST_P(CountingHolder, HoldsExactlyItsReferencesAndReleasesThemAll)
{
    // The test's own reference keeps the element alive to count.
    GstElement *element = GST_ELEMENT(gst_object_ref_sink(gst_bin_new(nullptr)));
    ASSERT_EQ(refsOf(element), 1);
    {
        std::vector<ElementRef> kept;
        GetParam().act(element, kept);
        EXPECT_EQ(refsOf(element), 1 + GetParam().heldRefs) << GetParam().what;
        for (const ElementRef &holder : kept) {
            if (holder) {
                EXPECT_EQ(holder.get(), element);
            }
        }
    }
    EXPECT_EQ(refsOf(element), 1) << GetParam().what;
    gst_object_unref(element);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountingHolder, ::testing::ValuesIn(HoldingCases));

// Events and other mini objects count their references apart from
// GstObject's; a job carrying a seek event holds it as a pipeline does.
TEST(CountingHolderOfMiniObjects, CopiesShareTheEventAndTheLastReleasesIt)
{
    gst_init(nullptr, nullptr);
    GstEvent *event = gst_event_new_flush_start();
    gst_event_ref(event); // the test's own, to count with
    {
        const auto first = GstMiniRef<GstEvent>::adopt(event);
        const GstMiniRef<GstEvent> second = first;
        EXPECT_EQ(GST_MINI_OBJECT_REFCOUNT_VALUE(event), 3);
        EXPECT_EQ(second.get(), event);
    }
    EXPECT_EQ(GST_MINI_OBJECT_REFCOUNT_VALUE(event), 1);
    gst_event_unref(event);
}

TEST(CountingHolderOfNothing, SharingOrAdoptingNullHoldsNothing)
{
    EXPECT_FALSE(GstRef<GstClock>::share(nullptr));
    EXPECT_FALSE(GstRef<GstClock>::adopt(nullptr));
    EXPECT_FALSE(GstRef<GstClock>());
}
