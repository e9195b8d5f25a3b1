// A stand-in for one desktop service on the session bus it is given (a test may give the
// logind stand-in a private bus of its own as the system bus):
//   sonvelle_desktop_standin portal-inhibit | portal-inhibit-failing | portal-inhibit-mute |
//                            logind | notifications | notifications-markup | filemanager
// It prints "ready" once it owns its name, then one line for each thing it saw; it reads
// commands line by line on its standard input.
#include "tests/desktop/standin/FileManagerStandIn.h"
#include "tests/desktop/standin/InhibitStandIns.h"
#include "tests/desktop/standin/NotificationStandIn.h"
#include "tests/desktop/standin/StandInOutput.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSocketNotifier>

#include <functional>
#include <map>

#include <unistd.h>

namespace
{
// Runs each line read from the standard input, as words.
void readCommands(QObject& server, std::function<void(const QStringList&)> run)
{
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &server);
    QObject::connect(input, &QSocketNotifier::activated, &server, [run, input] {
        static QByteArray pending;
        char chunk[256];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            input->setEnabled(false);
            return;
        }
        pending.append(chunk, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
            run(QString::fromUtf8(pending.left(end)).split(u' '));
        }
    });
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString kind = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    QString service;
    QString path;
    QObject* object = nullptr;
    using BackEnd = PortalInhibitStandIn::BackEnd;
    const std::map<QString, BackEnd> inhibitBackEnds{
        {QStringLiteral("portal-inhibit"), BackEnd::Takes},
        {QStringLiteral("portal-inhibit-failing"), BackEnd::Fails},
        {QStringLiteral("portal-inhibit-mute"), BackEnd::Mute}};
    if (const auto backEnd = inhibitBackEnds.find(kind); backEnd != inhibitBackEnds.end()) {
        service = QStringLiteral("org.freedesktop.portal.Desktop");
        path = QStringLiteral("/org/freedesktop/portal/desktop");
        object = new PortalInhibitStandIn(bus, backEnd->second);
    } else if (kind == QLatin1String("logind")) {
        service = QStringLiteral("org.freedesktop.login1");
        path = QStringLiteral("/org/freedesktop/login1");
        auto* logind = new LogindStandIn;
        readCommands(*logind, [logind](const QStringList& words) {
            if (words == QStringList{QStringLiteral("sleep")} ||
                words == QStringList{QStringLiteral("wake")})
                logind->prepareForSleep(words[0] == QLatin1String("sleep"));
        });
        object = logind;
    } else if (kind == QLatin1String("notifications") ||
               kind == QLatin1String("notifications-markup")) {
        service = QStringLiteral("org.freedesktop.Notifications");
        path = QStringLiteral("/org/freedesktop/Notifications");
        auto* server = new NotificationStandIn(kind == QLatin1String("notifications-markup"));
        // "invoke ID KEY": the user chose an action of a notice.
        readCommands(*server, [server](const QStringList& words) {
            if (words.size() == 3 && words[0] == QLatin1String("invoke"))
                server->invoke(words[1].toUInt(), words[2]);
        });
        object = server;
    } else if (kind == QLatin1String("filemanager")) {
        service = QStringLiteral("org.freedesktop.FileManager1");
        path = QStringLiteral("/org/freedesktop/FileManager1");
        object = new FileManagerStandIn;
    } else {
        report(
            QStringLiteral("usage: sonvelle_desktop_standin portal-inhibit[-failing|-mute]|logind|"
                           "notifications[-markup]|filemanager"));
        return 2;
    }
    if (!bus.registerObject(path, object,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(service)) {
        report(QStringLiteral("error ") + bus.lastError().message());
        return 1;
    }
    report(QStringLiteral("ready"));
    return app.exec();
}
