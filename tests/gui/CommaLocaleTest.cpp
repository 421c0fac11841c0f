// Number texts follow the user's regional settings. This program runs under
// a German locale (see CMakeLists.txt), whose decimal separator is a comma.
#include "app/widgets/TStatusBar.h"
#include "engine/NumberText.h"
#include "engine/PlayerState.h"
#include "tests/support/FormFixture.h"

#include <QGroupBox>
#include <QLocale>
#include <QSlider>

namespace {

class CommaLocale : public FormFixture {
protected:
    void SetUp() override
    {
        // Checked before the form is built: under another locale the expected texts below would
        // mean nothing, so the test stops here with the locale's name.
        ASSERT_EQ(QLocale::system().decimalPoint(), QStringLiteral(","))
            << "the test runs under " << QLocale::system().name().toStdString();
        FormFixture::SetUp();
    }
};

TEST_F(CommaLocale, NumberTextsUseTheCommaAndNoGrouping)
{
    EXPECT_EQ(FloatToStr(0.5), QStringLiteral("0,5"));
    EXPECT_EQ(FloatToStr(12.4), QStringLiteral("12,4"));
    EXPECT_EQ(FloatToStr(1234567.5), QStringLiteral("1234567,5"));
    EXPECT_EQ(FloatToStr(100.0), QStringLiteral("100"));
}

TEST_F(CommaLocale, TheSpeedCaptionUsesTheComma)
{
    // The two sliders have different scales: -5 on TrackBar2 gives 0,5 while 1 on TrackBar4 gives
    // 1,5.
    form->TrackBar2->setValue(-5);
    EXPECT_EQ(form->GroupBox2->title(), QStringLiteral("Speed: 0,5"));
    form->TrackBar4->setValue(1);
    EXPECT_EQ(form->GroupBox4->title(), QStringLiteral("Speed: 1,5"));
}

TEST_F(CommaLocale, TheTablesProgressUsesTheCommaButTheFrameRateAPoint)
{
    // Set before OpenTable, because new graphs take these values over from the factory.
    graphs.duration = 900000000;
    graphs.timePerFrame = 1001.0 / 30000.0;
    OpenTable();
    TickWithLastCellAt(812341000);
    EXPECT_EQ(Panel(1), "Table playing: 12,4%");
    // 30000 / 1001 is 29.97003, shown with three decimals and a point even in this locale.
    EXPECT_EQ(Panel(4), "Video: 640x480@29.970");
}

} // namespace
