#include "platform/hotkeys/DesktopPortal.h"
#include "platform/hotkeys/GlobalHotKeys.h"
#include "platform/hotkeys/HotKeyDecode.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>

namespace
{

// One shortcut as BindShortcuts takes it: (sa{sv}), an id and its properties.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

namespace
{

// The shortcut's id (the same from run to run, so the desktop keeps the user's triggers) and
// what the desktop shows the user for it.
struct ShortcutText {
    HotKeyAction action;
    const char* id;
    const char* description;
};
constexpr ShortcutText ShortcutTexts[] = {
    {HotKeyAction::Record, "record", QT_TRANSLATE_NOOP("GlobalHotKeys", "开始录音")},
    {HotKeyAction::Pause, "pause", QT_TRANSLATE_NOOP("GlobalHotKeys", "暂停或继续录音")},
    {HotKeyAction::Stop, "stop", QT_TRANSLATE_NOOP("GlobalHotKeys", "停止录音并保存")},
};

// A portal request's response codes: 0 granted, 1 cancelled by the user, 2 anything else.
constexpr uint ResponseGranted = 0;

void report(const QString& why)
{
    std::fprintf(stderr, "sonvelle: %s\n", why.toLocal8Bit().constData());
}

// Registers the program, creates a session and binds the shortcuts, one request after the
// other, each answered by the portal's Response signal on the request's own object. Every
// step has a limit; a refusal, an error or silence hands the bindings to the fallback.
class PortalGlobalHotKeys : public GlobalHotKeys
{
    Q_OBJECT
public:
    PortalGlobalHotKeys(QObject* parent, QString appId, GlobalHotKeysFactory fallback,
                        PortalLimits limits)
        : GlobalHotKeys(parent), bus_(QDBusConnection::sessionBus()), appId_(std::move(appId)),
          fallback_(std::move(fallback)), limits_(limits)
    {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        limit_.setSingleShot(true);
        connect(&limit_, &QTimer::timeout, this,
                [this] { fallBack(QStringLiteral("桌面门户没有及时回答")); });
    }

    ~PortalGlobalHotKeys() override { unbind(); }

    void bind(const QList<HotKeyBinding>& bindings) override
    {
        unbind();
        bindings_ = bindings;
        if (!bus_.isConnected()) {
            fallBack(QStringLiteral("没有会话总线"));
            return;
        }
        registerProgram();
    }

    void unbind() override
    {
        ++generation_; // answers to anything sent before are of no interest now
        limit_.stop();
        forgetRequest();
        if (!session_.isEmpty()) {
            bus_.send(QDBusMessage::createMethodCall(
                DesktopPortal::Service, session_, DesktopPortal::Session, QStringLiteral("Close")));
            session_.clear();
        }
        if (fallbackKeys_)
            fallbackKeys_->unbind();
        fallbackKeys_.reset();
        bindings_.clear();
    }

private slots:
    void onActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                     const QVariantMap&)
    {
        if (session_.isEmpty() || session.path() != session_)
            return;
        for (const ShortcutText& text : ShortcutTexts)
            if (id == QLatin1String(text.id))
                emit activated(text.action);
    }

    void onResponse(uint response, const QVariantMap& results, const QDBusMessage& message)
    {
        if (request_.isEmpty() || message.path() != request_)
            return;
        limit_.stop();
        forgetRequest();
        auto then = std::exchange(then_, {});
        if (response != ResponseGranted) {
            fallBack(QStringLiteral("桌面门户拒绝了全局快捷键（%1）").arg(response));
            return;
        }
        then(results);
    }

private:
    // Registering fails where the portal has no registry or takes the program's id from
    // elsewhere (a sandbox); the portal then knows the program as best it can, so go on.
    void registerProgram()
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(DesktopPortal::Service, DesktopPortal::Path,
                                           DesktopPortal::Registry, QStringLiteral("Register"));
        call << appId_ << QVariantMap();
        const int generation = generation_;
        auto* watcher =
            new QDBusPendingCallWatcher(bus_.asyncCall(call, int(limits_.setUp.count())), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, generation](QDBusPendingCallWatcher* w) {
                    w->deleteLater();
                    if (generation == generation_)
                        createSession();
                });
    }

    void createSession()
    {
        const QString token = newToken();
        QDBusMessage call = QDBusMessage::createMethodCall(
            DesktopPortal::Service, DesktopPortal::Path, DesktopPortal::GlobalShortcuts,
            QStringLiteral("CreateSession"));
        call << QVariantMap{{QStringLiteral("handle_token"), token},
                            {QStringLiteral("session_handle_token"), newToken()}};
        request(call, token, limits_.setUp, [this](const QVariantMap& results) {
            session_ = objectPathIn(results.value(QStringLiteral("session_handle")));
            if (session_.isEmpty()) {
                fallBack(QStringLiteral("桌面门户没有给出会话"));
                return;
            }
            if (!listenForActivations()) {
                fallBack(QStringLiteral("收不到桌面门户的快捷键信号"));
                return;
            }
            bindShortcuts();
        });
    }

    void bindShortcuts()
    {
        QList<PortalShortcut> shortcuts;
        for (const HotKeyBinding& binding : std::as_const(bindings_)) {
            for (const ShortcutText& text : ShortcutTexts) {
                if (text.action != binding.action)
                    continue;
                QVariantMap properties{
                    {QStringLiteral("description"),
                     QCoreApplication::translate("GlobalHotKeys", text.description)}};
                if (auto trigger = shortcutTriggerFromHotKey(binding.modifiers, binding.virtualKey))
                    properties.insert(QStringLiteral("preferred_trigger"), *trigger);
                shortcuts.append({QLatin1String(text.id), properties});
            }
        }
        const QString token = newToken();
        QDBusMessage call = QDBusMessage::createMethodCall(
            DesktopPortal::Service, DesktopPortal::Path, DesktopPortal::GlobalShortcuts,
            QStringLiteral("BindShortcuts"));
        call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(shortcuts)
             << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
        request(call, token, limits_.binding, [](const QVariantMap&) {});
    }

    // Sends a portal request and waits, at most `limit`, for its Response; `then` runs when
    // the portal granted it. The response is listened for before the call goes out, at the
    // object the portal will use (and at the one it names, should an older portal differ).
    void request(const QDBusMessage& call, const QString& token, std::chrono::milliseconds limit,
                 std::function<void(const QVariantMap&)> then)
    {
        then_ = std::move(then);
        listenAt(requestPath(token));
        limit_.start(limit);
        const int generation = generation_;
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, int(limit.count())), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, generation](QDBusPendingCallWatcher* w) {
                    w->deleteLater();
                    if (generation != generation_ || request_.isEmpty())
                        return;
                    const QDBusPendingReply<QDBusObjectPath> reply = *w;
                    if (reply.isError()) {
                        fallBack(reply.error().message());
                        return;
                    }
                    const QString handle = reply.value().path();
                    if (handle != request_) {
                        forgetRequest();
                        listenAt(handle);
                    }
                });
    }

    // Once, when the session exists: subscribed while the window was still being built, in
    // the constructor, the subscription was found not to take.
    bool listenForActivations()
    {
        if (!listening_)
            listening_ =
                bus_.connect(DesktopPortal::Service, DesktopPortal::Path,
                             DesktopPortal::GlobalShortcuts, QStringLiteral("Activated"), this,
                             SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
        return listening_;
    }

    void listenAt(const QString& path)
    {
        request_ = path;
        bus_.connect(DesktopPortal::Service, path, DesktopPortal::Request,
                     QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
    }

    void forgetRequest()
    {
        if (request_.isEmpty())
            return;
        bus_.disconnect(DesktopPortal::Service, request_, DesktopPortal::Request,
                        QStringLiteral("Response"), this,
                        SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
        request_.clear();
    }

    void fallBack(const QString& why)
    {
        const QList<HotKeyBinding> bindings = bindings_;
        unbind();
        bindings_ = bindings;
        ++generation_;
        fallbackKeys_ = fallback_ ? fallback_() : nullptr;
        if (!fallbackKeys_) {
            report(why + QStringLiteral("；没有全局热键"));
            return;
        }
        report(why + QStringLiteral("；改用 X11 热键"));
        connect(fallbackKeys_.get(), &GlobalHotKeys::activated, this, &GlobalHotKeys::activated);
        fallbackKeys_->bind(bindings_);
    }

    // The request object the portal makes for a token: the caller's unique name without its
    // colon, dots as underscores.
    QString requestPath(const QString& token) const
    {
        QString sender = bus_.baseService().mid(1);
        sender.replace(u'.', u'_');
        return DesktopPortal::Path + QStringLiteral("/request/") + sender + u'/' + token;
    }

    QString newToken() const
    {
        return QStringLiteral("sonvelle%1").arg(QRandomGenerator::global()->generate());
    }

    // The session handle comes as a string in the documented interface, as an object path
    // from some portals.
    static QString objectPathIn(const QVariant& value)
    {
        if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
            return value.value<QDBusObjectPath>().path();
        return value.toString();
    }

    QDBusConnection bus_;
    QString appId_;
    GlobalHotKeysFactory fallback_;
    PortalLimits limits_;
    QList<HotKeyBinding> bindings_;
    QTimer limit_;
    int generation_ = 0;
    QString request_; // the request whose Response is awaited
    std::function<void(const QVariantMap&)> then_;
    QString session_;
    bool listening_ = false;
    std::unique_ptr<GlobalHotKeys> fallbackKeys_;
};

} // namespace

std::unique_ptr<GlobalHotKeys> createPortalGlobalHotKeys(QObject* parent, const QString& appId,
                                                         GlobalHotKeysFactory fallback,
                                                         PortalLimits limits)
{
    return std::make_unique<PortalGlobalHotKeys>(parent, appId, std::move(fallback), limits);
}

#include "GlobalHotKeys-portal.moc"
