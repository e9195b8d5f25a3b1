/*
 * Starts kglobalaccel5, the KDE portal back end and xdg-desktop-portal as child processes on a
 * given bus and X display, sharing a private home of config, data, cache and runtime folders;
 * dunst can be added. startService() launches one process, keeps it in services_, and watches the
 * bus over a temporary connection until the service name is registered or the process ends, and
 * start() stops at the first failure. stop() ends them newest first; environment(),
 * storedShortcuts() and logs() hand out the bus, display and desktop variables, the stored keys
 * and each service's error output.
 */
#include "tests/harness/KdePortalStack.h"

#include "tests/harness/AppUnderTest.h"
#include "tests/harness/SessionBus.h"
#include "tests/harness/XServer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{
// How long a service may take to put its name on the bus: 30 s.
constexpr int ServiceDeadline = 30000;
const QString Portal = QStringLiteral("/usr/libexec/xdg-desktop-portal");

// Debian puts the KDE back end in the architecture's library folder.
QString kdeBackEnd()
{
    // The first folder under /usr/lib holding the back end wins; with none, the /usr/libexec path
    // is used, and if that is missing too the start fails.
    const QString name = QStringLiteral("/libexec/xdg-desktop-portal-kde");
    for (const QFileInfo& folder :
         QDir(QStringLiteral("/usr/lib")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(folder.filePath() + name))
            return folder.filePath() + name;
    return QStringLiteral("/usr") + name;
}
} // namespace

KdePortalStack::KdePortalStack(const SessionBus& bus, const XServer& x)
    : busAddress_(bus.address()), env_(bus.environment(x.environment()))
{
    const QString home = home_.path();
    for (const char* folder : {"config", "data", "cache", "runtime"})
        QDir(home).mkpath(QLatin1String(folder));
    // Owner-only access, the mode the XDG base directory rules ask of XDG_RUNTIME_DIR.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env_.insert(QStringLiteral("HOME"), home);
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env_.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env_.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    // KDE makes xdg-desktop-portal choose the KDE back end; xcb keeps these Qt programs on the X
    // display.
    env_.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // What kglobalaccel and the KDE back end did, for a failure's message (logs()).
    env_.insert(QStringLiteral("QT_LOGGING_RULES"),
                QStringLiteral("kf.globalaccel*=true;xdp-kde-global-shortcuts=true"));
}

KdePortalStack::~KdePortalStack()
{
    stop();
}

bool KdePortalStack::start(QString* error)
{
    // Each must be serving before the next starts; the first failure ends the chain and leaves its
    // message in error.
    return startService(QStringLiteral("kglobalaccel5"), QStringLiteral("org.kde.kglobalaccel"),
                        error) &&
           startService(kdeBackEnd(), QStringLiteral("org.freedesktop.impl.portal.desktop.kde"),
                        error) &&
           startService(Portal, QStringLiteral("org.freedesktop.portal.Desktop"), error);
}

bool KdePortalStack::startNotificationServer(QString* error)
{
    return startService(QStringLiteral("dunst"), QStringLiteral("org.freedesktop.Notifications"),
                        error);
}

bool KdePortalStack::startService(const QString& program, const QString& name, QString* error)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env_);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, {});
    // The reference is taken before the move into services_, which keeps even a failed process for
    // stop() and logs().
    QProcess& started = *process;
    services_.push_back(std::move(process));
    const QString connection = QStringLiteral("kde-stack-watch");
    bool serving = false;
    {
        // The named connection lives only in this block, so it is gone before disconnectFromBus
        // drops the name.
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress_, connection);
        serving = started.waitForStarted(10000) &&
                  waitUntil(
                      [&] {
                          // Ends the wait early when the process exits; the state check after it
                          // turns that, and an expired deadline, into a failure.
                          return started.state() != QProcess::Running ||
                                 bus.interface()->isServiceRegistered(name).value();
                      },
                      ServiceDeadline) &&
                  started.state() == QProcess::Running;
    }
    QDBusConnection::disconnectFromBus(connection);
    if (!serving && error)
        *error = QStringLiteral("%1 did not serve %2: %3 %4")
                     .arg(program, name, started.errorString(),
                          QString::fromLocal8Bit(started.readAllStandardError()));
    return serving;
}

void KdePortalStack::stop()
{
    // The last started first: the portal before its back end, the back end before the keys.
    while (!services_.empty()) {
        QProcess& service = *services_.back();
        if (service.state() != QProcess::NotRunning) {
            service.terminate();
            if (!service.waitForFinished(5000)) {
                service.kill();
                service.waitForFinished(2000);
            }
        }
        services_.pop_back();
    }
}

QProcessEnvironment KdePortalStack::environment(QProcessEnvironment base) const
{
    // Only these three variables are laid over base; the private home and XDG folders stay out of
    // it.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "XDG_CURRENT_DESKTOP"})
        base.insert(QLatin1String(name), env_.value(QLatin1String(name)));
    return base;
}

QString KdePortalStack::storedShortcuts() const
{
    QFile file(env_.value(QStringLiteral("XDG_CONFIG_HOME")) +
               QStringLiteral("/kglobalshortcutsrc"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString KdePortalStack::logs() const
{
    QString all;
    for (const auto& service : services_)
        all += service->program() + QStringLiteral(": ") +
               QString::fromLocal8Bit(service->readAllStandardError()) + u'\n';
    return all;
}
