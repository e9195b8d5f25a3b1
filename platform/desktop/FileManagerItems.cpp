#include "platform/desktop/FileManagerItems.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>

namespace
{
const QString Service = QStringLiteral("org.freedesktop.FileManager1");
const QString Path = QStringLiteral("/org/freedesktop/FileManager1");
// A file manager started by the bus for this call may take a while to answer.
constexpr int AnswerLimitMs = 5000;
} // namespace

FileManagerItems::FileManagerItems(std::function<void(const QUrl&)> openUrl, QObject* parent)
    : QObject(parent), openUrl_(std::move(openUrl))
{
}

void FileManagerItems::showItem(const QString& path)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("ShowItems"));
    call << QStringList{QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded())}
         << QString(); // no start-up id: the file manager takes the focus as it can
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(call, AnswerLimitMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, folder](QDBusPendingCallWatcher* reply) {
                reply->deleteLater();
                if (!reply->isError())
                    return;
                qInfo("Show in folder: no file manager answers (%s); opening the folder",
                      qPrintable(reply->error().message()));
                openUrl_(folder);
            });
}
