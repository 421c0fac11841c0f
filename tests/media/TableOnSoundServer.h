// A real main window whose tables' sound goes to a sound server of the test
// program's own: a null sink at full volume that nothing else plays on, its
// monitor read back with RecordNullSink. The window's settings are its own
// too, not the user's.
#pragma once

#include "app/TForm1.h"
#include "engine/PlayerState.h"
#include "tests/media/GraphTestKit.h"
#include "tests/support/PulseTestServer.h"
#include "tests/support/RealWindowFixture.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

class TableOnSoundServer : public RealWindowFixture {
protected:
    static void SetUpTestSuite()
    {
        server_ = new PulseTestServer;
        ASSERT_TRUE(server_->Start());
        qputenv("PULSE_SERVER", server_->Address().toUtf8());
        ASSERT_TRUE(Pactl(server_->Address(), {QStringLiteral("set-sink-volume"), QStringLiteral("test_null"),
                                               QStringLiteral("100%")}));
    }

    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
        RealWindowFixture::SetUp();
    }

    // Opens film as a table of side x side cells, as a user does, with the
    // window's tick running.
    void OpenTable(int side, const QString &film)
    {
        ASSERT_FALSE(film.isEmpty());
        QAction *sizes[] = {form->N2x21, form->N3x31, form->N4x41, form->N5x51, form->N6x61};
        ASSERT_TRUE(side >= 2 && side <= 6);
        sizes[side - 2]->trigger();
        OpenFromList(film);
        ASSERT_TRUE(player.OPENED) << FirstMessage();
        ASSERT_EQ(side * side, player.ITEMS);
        form->Timer1->start();
    }

    static inline PulseTestServer *server_ = nullptr;
    QTemporaryDir configHome_;
};
