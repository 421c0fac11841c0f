#include "app/Startup.h"

#include "app/CommandLine.h"
#include "app/ProgramIcon.h"
#include "app/Style.h"
#include "app/TAboutBox.h"
#include "app/TApplication.h"
#include "app/TForm1.h"
#include "engine/PlayerState.h"
#include "engine/ReleaseAtExit.h"
#include "engine/media/com/Com.h"
#include "engine/media/gst/MediaTeardown.h"
#include "engine/media/gst/ThreadHeaps.h"

#include <QMessageBox>
#include <QTimer>

#include <exception>
#include <memory>

namespace {

void showException(const QString &message)
{
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), message);
}

} // namespace

int RunApplication(int argc, char **argv)
{
    GiveEachThreadItsOwnHeap();
    if (const std::optional<int> answered = AnswerWithoutWindow(argc, argv))
        return *answered;
    std::unique_ptr<TApplication> app;
    try {
        app = std::make_unique<TApplication>(argc, argv);
        // The GUI thread's media framework stays initialised for the run.
        CoInitialize(nullptr);
        // The application's title is its name, which applicationDisplayName()
        // returns too. A display name set on its own would be appended to
        // every window caption by Linux desktops ("... — Tessaplay Devo"),
        // and the main window's caption must read exactly as designed.
        QApplication::setApplicationName(ProgramName());
        QApplication::setDesktopFileName(DesktopId());
        QApplication::setWindowIcon(ProgramIcon());
        const CommandLine commandLine = ReadCommandLine(QCoreApplication::arguments());
        if (commandLine.exitCode)
            return *commandLine.exitCode;
        if (!ApplyCharcoalDarkSlate(*app))
            showException(QStringLiteral("The visual style \"Charcoal Dark Slate\" cannot be applied."));

        auto form = std::make_unique<TForm1>();
        auto about = std::make_unique<TAboutBox>(form.get());
        AboutBox = about.get();
        form->show();
        // Files named on the command line open once the window is up, so a
        // message about one of them has a window to stand on.
        QTimer::singleShot(0, form.get(), [&form, files = commandLine.files] { form->OpenFromCommandLine(files); });
        TApplication::exec();

        // Streaming threads still running at exit can crash the process;
        // a pipeline that never stops ends it here.
        EndMediaAtExit(MediaShutdownDeadline);
        AboutBox = nullptr;
    } catch (const std::exception &e) {
        if (app)
            showException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        if (app)
            showException(QString());
    }
    return 0;
}
