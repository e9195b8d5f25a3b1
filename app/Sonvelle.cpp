#include "app/Application.h"
#include "app/Main.h"
#include "app/ProgramArguments.h"
#include "app/QuitSignals.h"
#include "platform/desktop/ApplicationBus.h"
#include "platform/language/TerminalLanguage.h"
#include "platform/language/Translations.h"
#include "settings/OPerateRegistry.h"
#include "ui/ProgramIcon.h"
#include "ui/dialogs/AboutWindow.h"

#include <csignal>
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

CommandOutcome sendCommand(int& argc, char** argv, RemoteCommand command, const TimedOptions& timed)
{
    using namespace std::chrono_literals;
    const ActionSent sent =
        activateRemoteAction(AppId, remoteCommandName(command), 5000ms, timedParameter(timed));
    switch (sent.delivery) {
    case ActionDelivery::Delivered:
        return {0};
    case ActionDelivery::Failed: {
        const TerminalLanguage language(argc, argv);
        print(stderr, QCoreApplication::translate("main", "sonvelle: 命令没有送达录音机：%1\n")
                          .arg(sent.error));
        return {1};
    }
    case ActionDelivery::NoInstance:
        break;
    }
    if (remoteCommandStartsRecorder(command))
        return {std::nullopt};
    const TerminalLanguage language(argc, argv);
    print(stderr, QCoreApplication::translate("main", "sonvelle: 没有正在运行的录音机\n"));
    return {1};
}

// Another recorder took the name while this one started (both started at the same moment):
// this one's command goes to it, and this one ends. The other may still be building its
// window, so the answer may take a while.
int handOver(const ProgramArguments& arguments)
{
    using namespace std::chrono_literals;
    constexpr auto Limit = 15000ms;
    const ActionSent sent = arguments.mode == ProgramArguments::Mode::Command
                                ? activateRemoteAction(AppId, remoteCommandName(arguments.command),
                                                       Limit, timedParameter(arguments.timed))
                                : activateRemoteInstance(AppId, Limit);
    if (sent.delivery == ActionDelivery::Delivered)
        return 0;
    print(stderr, QStringLiteral("sonvelle: 命令没有送达录音机：%1\n").arg(sent.error));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // A file size limit (ulimit -f) ends a recording as "Record Error" with its file complete
    // up to the limit (the write fails with EFBIG) instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // A fixed threshold: blocks of 256 KiB and more (sound that piled up while the capture
    // thread was held up) are mapped on their own and go back to the system when freed. Left
    // to itself glibc raises the threshold after such a block and serves the next ones from
    // the heap, which then stays as large as the largest backlog for the rest of a recording.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    ProgramArguments arguments;
    {
        // Messages for the terminal, in its language.
        const TerminalLanguage language(argc, argv);
        arguments = parseProgramArguments(args);
        switch (arguments.mode) {
        case ProgramArguments::Mode::Help:
            print(stdout, programHelpText());
            return 0;
        case ProgramArguments::Mode::Version:
            print(stdout, programVersionText());
            return 0;
        case ProgramArguments::Mode::Error:
            print(stderr, QCoreApplication::translate(
                              "main", "sonvelle: %1\n用 sonvelle --help 查看可用的选项。\n")
                              .arg(arguments.error));
            return 2;
        case ProgramArguments::Mode::Command:
        case ProgramArguments::Mode::Window:
            break;
        }
    }
    switch (arguments.mode) {
    case ProgramArguments::Mode::Command:
        if (const CommandOutcome outcome =
                sendCommand(argc, argv, arguments.command, arguments.timed);
            outcome.exitStatus)
            return *outcome.exitStatus;
        break;
    default:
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
    // The windows' language is the one chosen in 选项 ▸ 语言, whatever the desktop's.
    (void)Translations::use(GetLanguage());
    // Exactly one recorder: the name on the session bus first, the window after it.
    ApplicationService service(AppId, remoteCommandNames());
    {
        using namespace std::chrono_literals;
        if (service.claim(5000ms) == ApplicationService::Claim::TakenByAnother)
            return handOver(arguments);
    }
    TFrmMain FrmMain(nullptr, hotKeys);
    TFrmAbout FrmAbout;
    QObject::connect(&FrmMain, &TFrmMain::aboutRequested, &FrmAbout, &TFrmAbout::showAbout);
    // Logging out ends the program as closing its window does.
    QObject::connect(&quitSignals, &QuitSignals::received, &FrmMain, &QWidget::close);
    app.quitWithWindow(FrmMain);

    // Commands from other programs (sonvelle --record ...) and the desktop's launchers.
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

    FrmMain.show();
    // Posted now, so that it runs before any command handed over by a program started with it.
    if (arguments.mode == ProgramArguments::Mode::Command)
        QMetaObject::invokeMethod(
            &FrmMain,
            [&FrmMain, command = arguments.command, timed = arguments.timed] {
                FrmMain.runRemoteCommand(command, timed);
            },
            Qt::QueuedConnection);
    return app.exec();
}
