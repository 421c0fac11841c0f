// Volume and speed sliders of both pages, their preset menus, and the
// volume's follow-up at the end of every tick.
#include "app/TForm1.h"
#include "engine/NumberText.h"
#include "engine/PlayerState.h"
#include "sound/SoundFigures.h"
#include "sound/SystemVolume.h"

#include <QAction>
#include <QGroupBox>
#include <QSlider>

namespace {

QString volumeCaption(int percent)
{
    return QStringLiteral("Volume: %1").arg(percent);
}

// One volume slider moved: write the device, caption it, mirror the other
// slider (which raises its own change only when it stood elsewhere).
void volumeChanged(QSlider *slider, QGroupBox *box, QSlider *mirror, QGroupBox *mirrorBox)
{
    const int p = slider->value();
    // Both channels receive the same level, so moving a slider evens out any left-right
    // difference.
    CurrentSystemVolume().Write(VolumeWord(VolumeLevel(p)));
    box->setTitle(volumeCaption(p));
    // If this moves the mirror, its own handler runs volumeChanged with the roles swapped and
    // writes the same word again. That nested call finds this slider already at p, so no further
    // signal is raised and the exchange ends.
    mirror->setValue(p);
    // Set here as well because a mirror already standing at p raises no signal and would not
    // caption itself.
    mirrorBox->setTitle(volumeCaption(mirror->value()));
}

} // namespace

void TForm1::ConnectSoundEvents()
{
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
    connect(TrackBar3, &QSlider::valueChanged, this, &TForm1::TrackBar3Change);
    connect(TrackBar2, &QSlider::valueChanged, this, &TForm1::TrackBar2Change);
    connect(TrackBar4, &QSlider::valueChanged, this, &TForm1::TrackBar4Change);
    connect(Mute1, &QAction::triggered, this, &TForm1::Mute1Click);
    connect(Middle1, &QAction::triggered, this, &TForm1::Middle1Click);
    connect(Maximum1, &QAction::triggered, this, &TForm1::Maximum1Click);
    connect(Minimum1, &QAction::triggered, this, &TForm1::Minimum1Click);
    connect(Normal1, &QAction::triggered, this, &TForm1::Normal1Click);
    connect(Maximum2, &QAction::triggered, this, &TForm1::Maximum2Click);
    connect(Minimum2, &QAction::triggered, this, &TForm1::Minimum2Click);
    connect(Normal2, &QAction::triggered, this, &TForm1::Normal2Click);
    connect(Maximum3, &QAction::triggered, this, &TForm1::Maximum3Click);
    ConnectCellSoundEvents();
}

void TForm1::TrackBar1Change() { volumeChanged(TrackBar1, GroupBox1, TrackBar3, GroupBox3); }
void TForm1::TrackBar3Change() { volumeChanged(TrackBar3, GroupBox3, TrackBar1, GroupBox1); }

// The rate is stored even with nothing open. While OPENED is set, the first ITEMS entries of
// g_pSeek are used, so they must be valid for as long as the flag is.
void TForm1::TrackBar2Change()
{
    PlayerState &s = player;
    const double rate = SpeedRate(TrackBar2->value());
    s.Speed = rate;
    if (s.OPENED)
        for (int i = 0; i < s.ITEMS; ++i)
            s.g_pSeek[i]->SetRate(rate);
    GroupBox2->setTitle(QStringLiteral("Speed: ") + FloatToStr(rate));
}

// The single view keeps its own rate in Speed1, apart from Speed; Openone1Click hands it to the
// next film opened.
void TForm1::TrackBar4Change()
{
    PlayerState &s = player;
    const double rate = SpeedRate(TrackBar4->value());
    s.Speed1 = rate;
    if (s.OPENED1)
        s.g_pSeek1->SetRate(rate);
    GroupBox4->setTitle(QStringLiteral("Speed: ") + FloatToStr(rate));
}

// The presets only move a slider and leave the device write, caption and mirroring to its change
// handler. A preset equal to the present position raises no signal, so nothing is written.
void TForm1::Mute1Click() { TrackBar1->setValue(0); }
void TForm1::Middle1Click() { TrackBar1->setValue(50); }
void TForm1::Maximum1Click() { TrackBar1->setValue(100); }
// The speed presets use the slider's end positions: -9 gives a rate of about 0.1 and 6 gives 4.
void TForm1::Minimum1Click() { TrackBar2->setValue(-9); }
void TForm1::Normal1Click() { TrackBar2->setValue(0); }
void TForm1::Maximum2Click() { TrackBar2->setValue(6); }
void TForm1::Minimum2Click() { TrackBar4->setValue(-9); }
void TForm1::Normal2Click() { TrackBar4->setValue(0); }
void TForm1::Maximum3Click() { TrackBar4->setValue(6); }

// Brings the sliders in line with volume changes made outside the program.
void TForm1::VolumeFollowUp()
{
    const std::optional<std::uint32_t> word = CurrentSystemVolume().Read();
    if (!word)
        return; // no server this tick: try again on the next
    // The low half is the left channel, which alone decides the slider position; the right one is
    // not looked at.
    const int p = VolumePercent(*word & 0xFFFFu);
    // Comparing whole percents keeps small differences from moving the slider and writing the
    // device on every tick.
    if (p != TrackBar1->value()) {
        // This runs TrackBar1Change, which writes the rounded level back to both channels. With
        // the slider at 40, an outside level of 33000 reads as 50.35, moves it to 50 and sends
        // 32767.
        TrackBar1->setValue(p);
        // TrackBar1Change has normally mirrored the value by now, in which case this raises no
        // signal.
        TrackBar3->setValue(p);
    }
}

void TForm1::ToggleMute()
{
    const int level = TrackBar1->value();
    if (level > 0) {
        LevelBeforeMute = level;
        Mute1Click();
        return;
    }
    // Silent without a level to go back to (it started silent, or the level
    // was turned down by hand): the middle level.
    if (LevelBeforeMute > 0)
        TrackBar1->setValue(LevelBeforeMute);
    else
        Middle1Click();
    LevelBeforeMute = -1;
}
