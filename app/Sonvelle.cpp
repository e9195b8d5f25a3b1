#include "app/Application.h"
#include "app/Main.h"
#include "app/ProgramArguments.h"
#include "app/QuitSignals.h"
#include "platform/desktop/ApplicationBus.h"
#include "ui/ProgramIcon.h"
#include "ui/dialogs/AboutWindow.h"

#include <QTimer>

#include <cstdio>
#include <malloc.h>
#include <optional>

namespace
{
const QString AppId = QStringLiteral("com.ardentix.Sonvelle");

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// What became of a command handed to the running recorder.
struct CommandOutcome {
    std::optional<int> exitStatus; // the program ends with it; unset: it starts the recorder
};

CommandOutcome sendCommand(RemoteCommand command, const TimedOptions& timed)
{
    using namespace std::chrono_literals;
    const ActionSent sent =
        activateRemoteAction(AppId, remoteCommandName(command), 5000ms, timedParameter(timed));
    switch (sent.delivery) {
    case ActionDelivery::Delivered:
        return {0};
    case ActionDelivery::Failed:
        print(stderr, QStringLiteral("sonvelle: 命令没有送达录音机：%1\n").arg(sent.error));
        return {1};
    case ActionDelivery::NoInstance:
        break;
    }
    if (remoteCommandStartsRecorder(command))
        return {std::nullopt};
    print(stderr, QStringLiteral("sonvelle: 没有正在运行的录音机\n"));
    return {1};
}

} // namespace

int main(int argc, char** argv)
{
    // A fixed threshold: blocks of 256 KiB and more (sound that piled up while the capture
    // thread was held up) are mapped on their own and go back to the system when freed. Left
    // to itself glibc raises the threshold after such a block and serves the next ones from
    // the heap, which then stays as large as the largest backlog for the rest of a recording.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const ProgramArguments arguments = parseProgramArguments(args);
    switch (arguments.mode) {
    case ProgramArguments::Mode::Help:
        print(stdout, programHelpText());
        return 0;
    case ProgramArguments::Mode::Error:
        print(stderr, QStringLiteral("sonvelle: %1\n用 sonvelle --help 查看可用的选项。\n")
                          .arg(arguments.error));
        return 2;
    case ProgramArguments::Mode::Command:
        if (const CommandOutcome outcome = sendCommand(arguments.command, arguments.timed);
            outcome.exitStatus)
            return *outcome.exitStatus;
        break;
    case ProgramArguments::Mode::Window:
        break;
    }

    const HotKeyBackend hotKeys = chooseDisplayPlatform(argc, argv);
    TApplication app(argc, argv);
    // Before the window, so that it goes after it: a signal during shutdown changes nothing.
    QuitSignals quitSignals;
    TApplication::setApplicationName(QStringLiteral("Sonvelle"));
    TApplication::setOrganizationName(QStringLiteral("Ardentix"));
    TApplication::setDesktopFileName(AppId);
    TApplication::setWindowIcon(programIcon());
    TFrmMain FrmMain(nullptr, hotKeys);
    TFrmAbout FrmAbout;
    QObject::connect(&FrmMain, &TFrmMain::aboutRequested, &FrmAbout, &TFrmAbout::showAbout);
    // Logging out ends the program as closing its window does.
    QObject::connect(&quitSignals, &QuitSignals::received, &FrmMain, &QWidget::close);
    app.quitWithWindow(FrmMain);

    // Commands from other programs (sonvelle --record ...) and the desktop's launchers.
    ApplicationService service(AppId, remoteCommandNames());
    QObject::connect(&service, &ApplicationService::actionActivatedWith, &FrmMain,
                     [&FrmMain](const QString& name, const QVariantList& parameter) {
                         const auto command = remoteCommandFromName(name);
                         const auto timed = timedOptionsFrom(parameter);
                         if (command && timed)
                             FrmMain.runRemoteCommand(*command, *timed);
                     });
    QObject::connect(&service, &ApplicationService::activated, &FrmMain, [&FrmMain] {
        FrmMain.showNormal();
        FrmMain.raise();
        FrmMain.activateWindow();
    });
    service.start();

    FrmMain.show();
    if (arguments.mode == ProgramArguments::Mode::Command)
        QTimer::singleShot(0, &FrmMain,
                           [&FrmMain, command = arguments.command, timed = arguments.timed] {
                               FrmMain.runRemoteCommand(command, timed);
                           });
    return app.exec();
}
