/*
 * Builds a shown main window for each test and takes it down afterwards, along with the
 * process-wide state around it: player state, message sink and pointer source.
 */
#include "tests/support/RealWindowFixture.h"

#include "app/MessageBox.h"
#include "engine/PlayerState.h"
#include "table/MiddleButton.h"
#include "tests/support/PollUntil.h"

#include <QListWidget>
#include <QTimer>

using namespace std::chrono_literals;

void RealWindowFixture::SetUp()
{
    player = PlayerState{};
    SetMessageSink([this](const QString &text) { messages.push_back(text.toStdString()); });
    form = std::make_unique<TForm1>();
    form->Timer1->stop();
    form->show();
    ASSERT_TRUE(PollUntil([&] { return form->isVisible(); }, 5s));
}

void RealWindowFixture::TearDown()
{
    if (form) {
        form->Timer1->stop();
        form->Stop1Click();
        form.reset();
    }
    // The sink's lambda holds this fixture, so it must not outlive it. It is removed after the
    // form, so messages raised during closing are still recorded.
    SetMessageSink({});
    SetPointerSource({});
}

void RealWindowFixture::OpenFromList(const QString &path)
{
    form->ListBox1->clear();
    form->ListBox1->addItem(path);
    form->ListBox1->setCurrentRow(0);
    form->ListBox1DblClick();
}
