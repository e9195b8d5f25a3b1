/*
 * Catches any exception that escapes an event handler and shows it in one modal error box, so the
 * program keeps running. It can also end the program when one chosen window closes, by watching
 * that window's close events. Before the application object exists, chooseDisplayPlatform gathers
 * facts about the session from the environment, the command line, the installed Qt plugins and the
 * desktop portal. It lets chooseDisplay decide, and may set QT_QPA_PLATFORM for the application
 * object to read.
 */
#include "app/Application.h"
#include "platform/hotkeys/DesktopPortal.h"

#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // Returning false after the box means the event counts as unhandled.
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    }
    return false;
}

void TApplication::ShowException(const std::exception& error)
{
    // Parented to the window in front, if there is one, so the box sits over it.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), QString::fromUtf8(error.what()),
                    QMessageBox::Ok, activeWindow());
    // The fixed object name lets the box be found with findChild.
    box.setObjectName(QStringLiteral("applicationErrorBox"));
    box.exec();
}

void TApplication::quitWithWindow(QWidget& window)
{
    // QPointer turns null if the window is destroyed, which the queued check below relies on.
    mainWindow_ = &window;
    window.installEventFilter(this);
}

bool TApplication::eventFilter(QObject* watched, QEvent* event)
{
    // Seen before the window handles it; whether it closed is known once it has.
    if (event->type() == QEvent::Close && watched == mainWindow_)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A close the window ignored leaves it visible, so nothing quits; a destroyed
                // window is null and is skipped.
                if (mainWindow_ && !mainWindow_->isVisible())
                    quit();
            },
            Qt::QueuedConnection);
    return QApplication::eventFilter(watched, event);
}

namespace
{

// Matches both "-platform xcb" and "--platform=xcb" forms; argv[0], the program, is skipped.
bool platformArgumentGiven(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-platform" || arg == "--platform" || arg.startsWith("-platform=") ||
            arg.startsWith("--platform="))
            return true;
    }
    return false;
}

bool waylandPluginInstalled()
{
    // Qt's plugin path is colon-separated, with empty entries dropped; Qt's own plugins folder is
    // searched last.
    QStringList folders = qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& folder : std::as_const(folders))
        if (!QDir(folder + QStringLiteral("/platforms"))
                 .entryList({QStringLiteral("libqwayland*")}, QDir::Files)
                 .isEmpty())
            return true;
    return false;
}

} // namespace

HotKeyBackend chooseDisplayPlatform(int argc, char** argv)
{
    using namespace std::chrono_literals;
    const bool waylandDisplay = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    DesktopFacts facts{};
    facts.waylandSession = waylandDisplay || qgetenv("XDG_SESSION_TYPE") == "wayland";
    facts.platformChosen =
        !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || platformArgumentGiven(argc, argv);
    // A Wayland session type alone is not enough: the display socket must be named and the plugin
    // present.
    facts.nativeWaylandPossible = waylandDisplay && waylandPluginInstalled();
    // The portal is asked only in a Wayland session, and waits 3000 ms at most.
    facts.portalOffersShortcuts =
        facts.waylandSession && DesktopPortal::offersGlobalShortcuts(3000ms);
    const DisplayChoice choice = chooseDisplay(facts);
    // An empty platform leaves Qt's own choice; setting it must come before QApplication reads it.
    if (!choice.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice.platform);
    return choice.hotKeys;
}
