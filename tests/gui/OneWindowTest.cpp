// One window: a later start hands its files over a local socket to the
// window already running. Both ends for real, the later start's on a thread
// of its own as it would be in a process of its own: what arrives, names
// that need care, no window to hand to, a socket left behind by a window
// that ended, and a peer that never stops sending.
#include "app/desktop/OneWindow.h"

#include "tests/support/PollUntil.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

class OneWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Hands arguments over from another thread while this one serves.
    bool HandOver(const QStringList &arguments)
    {
        std::atomic<int> taken{-1};
        std::thread later([&] { taken = HandToRunningWindow(arguments, socketPath()) ? 1 : 0; });
        PollUntil([&] { return taken != -1; }, 20s);
        later.join();
        return taken == 1;
    }

    QString socketPath() const { return dir.filePath(QStringLiteral("window.socket")); }

    QTemporaryDir dir;
    std::vector<QStringList> opened;
    OneWindowServer::Opener open = [this](const QStringList &arguments) { opened.push_back(arguments); };
};

TEST_F(OneWindow, FilesArriveAsFileAddressesInTheirOrder)
{
    OneWindowServer window(open, socketPath());
    ASSERT_TRUE(window.listening());
    const QString odd = dir.filePath(QStringLiteral("two\nlines %20 and ä.mkv"));
    const struct {
        QStringList arguments;
        QStringList expected;
    } cases[] = {
        {{dir.filePath(QStringLiteral("a.mp4")), odd},
         {QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.mp4"))).toString(), QUrl::fromLocalFile(odd).toString()}},
        // Relative to the later start's working folder.
        {{QStringLiteral("b.webm")}, {QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("b.webm"))).toString()}},
        {{QUrl::fromLocalFile(odd).toString()}, {QUrl::fromLocalFile(odd).toString()}},
        // A start without files only brings the window forward.
        {{}, {}},
    };
    for (const auto &c : cases) {
        opened.clear();
        ASSERT_TRUE(HandOver(c.arguments)) << c.arguments.join(u',').toStdString();
        ASSERT_TRUE(PollUntil([&] { return !opened.empty(); }, 10s));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], c.expected);
        // What arrives names the same files again.
        for (int i = 0; i < opened[0].size() && i < c.arguments.size(); ++i)
            if (QDir::isAbsolutePath(c.arguments[i]))
                EXPECT_EQ(QUrl(opened[0][i]).toLocalFile(), c.arguments[i]);
    }
}

TEST_F(OneWindow, WithNoWindowRunningNothingIsHandedOver)
{
    EXPECT_FALSE(HandOver({QStringLiteral("/films/a.mp4")}));
    EXPECT_FALSE(HandToRunningWindow({QStringLiteral("/films/a.mp4")}, QString())) << "no runtime folder";
}

TEST_F(OneWindow, ASocketLeftByAWindowThatEndedIsTakenOver)
{
    {
        QFile left(socketPath());
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(HandOver({QStringLiteral("/films/a.mp4")}));
    OneWindowServer window(open, socketPath());
    ASSERT_TRUE(window.listening());
    EXPECT_TRUE(HandOver({QStringLiteral("/films/a.mp4")}));
}

TEST_F(OneWindow, APeerSendingWithoutEndIsCutOffAndOpensNothing)
{
    OneWindowServer window(open, socketPath());
    ASSERT_TRUE(window.listening());
    constexpr int Chunks = 64; // of 64 KiB: four times what a hand-over may be
    std::atomic<int> sent{-1};
    std::thread peer([&] {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (!socket.waitForConnected(5000))
            return;
        const QByteArray line(64 * 1024, 'x');
        int chunks = 0;
        // Never ending its list; the window reads as it comes, so the
        // sender can be only a socket buffer ahead of it.
        while (chunks < Chunks && socket.state() == QLocalSocket::ConnectedState && socket.write(line + '\n') > 0 &&
               socket.waitForBytesWritten(5000))
            ++chunks;
        sent = chunks;
    });
    PollUntil([&] { return sent != -1; }, 20s);
    peer.join();
    EXPECT_GE(sent, 1);
    EXPECT_LT(sent, Chunks) << "the window took everything sent";
    PollUntil([] { return false; }, 200ms);
    EXPECT_TRUE(opened.empty());
}

} // namespace
