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
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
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

// A key held down repeats its press well within this; a longer gap is a new press.
constexpr qint64 RepeatGapMs = 1000;

// A portal request's response codes: 0 granted, 1 cancelled by the user, 2 anything else.
constexpr uint ResponseGranted = 0;

// The session's token, the same from run to run: desktops keep the keys a user gave the
// shortcuts under the program's id and this token (KDE makes a kglobalaccel component of the
// two, and a new token would start with no keys while the old one kept them).
const QString SessionToken = QStringLiteral("sonvelle");

void report(const QString& why)
{
    std::fprintf(stderr, "sonvelle: %s\n", why.toLocal8Bit().constData());
}

// The ids of the shortcuts a portal's results give a key: their `shortcuts`, each with the
// key the desktop shows in `trigger_description` (empty while it has none).
QSet<QString> triggeredIn(const QVariantMap& results)
{
    QSet<QString> ids;
    const QVariant listed = results.value(QStringLiteral("shortcuts"));
    if (!listed.canConvert<QDBusArgument>())
        return ids;
    for (const PortalShortcut& shortcut : qdbus_cast<QList<PortalShortcut>>(listed))
        if (!shortcut.properties.value(QStringLiteral("trigger_description")).toString().isEmpty())
            ids.insert(shortcut.id);
    return ids;
}

const char* shortcutId(HotKeyAction action)
{
    for (const ShortcutText& text : ShortcutTexts)
        if (text.action == action)
            return text.id;
    return "";
}

// Registers the program, creates a session with the shortcuts (which is where KDE Plasma 5.27
// and 6.0 bind them) and, for those still without a key, binds them (Plasma 6.1 on, GNOME),
// one request after the other, each answered by the portal's Response signal on the
// request's own object. Every step has a limit; a refusal, an error or silence hands the
// bindings to the fallback, and so does every shortcut the desktop leaves without a key.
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
        clock_.start();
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
        // A request under way is withdrawn; a session the portal may have made already, its
        // answer still on the way, is closed all the same.
        if (!request_.isEmpty())
            bus_.send(QDBusMessage::createMethodCall(
                DesktopPortal::Service, request_, DesktopPortal::Request, QStringLiteral("Close")));
        forgetRequest();
        if (session_.isEmpty())
            session_ = std::exchange(sessionAsked_, QString());
        sessionAsked_.clear();
        if (!session_.isEmpty()) {
            bus_.send(QDBusMessage::createMethodCall(
                DesktopPortal::Service, session_, DesktopPortal::Session, QStringLiteral("Close")));
            session_.clear();
        }
        if (fallbackKeys_)
            fallbackKeys_->unbind();
        fallbackKeys_.reset();
        bindings_.clear();
        bound_.clear();
        held_.clear();
    }

private slots:
    // A press: the action runs once however long the key is held (the desktop may repeat
    // the press until the release, Deactivated). A release that never came (kglobalaccel
    // misses one now and then) must not make the key deaf: a press long after the last one
    // is a new press.
    void onActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                     const QVariantMap&)
    {
        if (session_.isEmpty() || session.path() != session_)
            return;
        const qint64 now = clock_.elapsed();
        const auto held = held_.constFind(id);
        const bool repeat = held != held_.cend() && now - *held < RepeatGapMs;
        held_.insert(id, now);
        if (repeat)
            return;
        for (const ShortcutText& text : ShortcutTexts)
            if (id == QLatin1String(text.id))
                emit activated(text.action);
    }

    void onDeactivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                       const QVariantMap&)
    {
        if (session.path() == session_)
            held_.remove(id);
    }

    void onResponse(uint response, const QVariantMap& results, const QDBusMessage& message)
    {
        if (request_.isEmpty() || message.path() != request_)
            return;
        limit_.stop();
        forgetRequest();
        auto then = std::exchange(then_, {});
        then(response, results);
    }

private:
    // Registering fails where the portal has no registry (before 1.20) or takes the program's
    // id from elsewhere (a sandbox, the systemd scope a desktop started it in); the portal
    // then knows the program as best it can, so go on.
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
                            {QStringLiteral("session_handle_token"), SessionToken},
                            {QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts())}};
        sessionAsked_ = objectPath(QStringLiteral("/session/"), SessionToken);
        request(call, token, limits_.setUp, [this](uint response, const QVariantMap& results) {
            sessionAsked_.clear();
            if (response != ResponseGranted) {
                fallBack(QStringLiteral("桌面门户拒绝了全局快捷键（%1）").arg(response));
                return;
            }
            session_ = objectPathIn(results.value(QStringLiteral("session_handle")));
            if (session_.isEmpty()) {
                fallBack(QStringLiteral("桌面门户没有给出会话"));
                return;
            }
            if (!listenForActivations()) {
                fallBack(QStringLiteral("收不到桌面门户的快捷键信号"));
                return;
            }
            bound_ = triggeredIn(results);
            if (unbound().isEmpty()) {
                serveUnbound();
                return;
            }
            bindShortcuts();
        });
    }

    void bindShortcuts()
    {
        const QString token = newToken();
        QDBusMessage call = QDBusMessage::createMethodCall(
            DesktopPortal::Service, DesktopPortal::Path, DesktopPortal::GlobalShortcuts,
            QStringLiteral("BindShortcuts"));
        call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(shortcuts())
             << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
        request(call, token, limits_.binding, [this](uint response, const QVariantMap& results) {
            if (response == ResponseGranted)
                bound_.unite(triggeredIn(results));
            else
                report(QStringLiteral("桌面门户没有绑定全局快捷键（%1）").arg(response));
            serveUnbound();
        });
    }

    // Every binding as a portal shortcut: its id, its description and the key it would like.
    QList<PortalShortcut> shortcuts() const
    {
        QList<PortalShortcut> list;
        for (const HotKeyBinding& binding : std::as_const(bindings_)) {
            for (const ShortcutText& text : ShortcutTexts) {
                if (text.action != binding.action)
                    continue;
                QVariantMap properties{
                    {QStringLiteral("description"),
                     QCoreApplication::translate("GlobalHotKeys", text.description)}};
                if (auto trigger = shortcutTriggerFromHotKey(binding.modifiers, binding.virtualKey))
                    properties.insert(QStringLiteral("preferred_trigger"), *trigger);
                list.append({QLatin1String(text.id), properties});
            }
        }
        return list;
    }

    QList<HotKeyBinding> unbound() const
    {
        QList<HotKeyBinding> left;
        for (const HotKeyBinding& binding : bindings_)
            if (!bound_.contains(QLatin1String(shortcutId(binding.action))))
                left.append(binding);
        return left;
    }

    // Once the desktop has answered: what it bound is logged; the shortcuts it left without a
    // key go to the fallback, and the user hears of them. The session stays: a key the user
    // sets later in the desktop's settings works.
    void serveUnbound()
    {
        if (!bound_.isEmpty()) {
            QStringList ids = bound_.values();
            ids.sort();
            report(QStringLiteral("桌面门户绑定了全局快捷键：%1").arg(ids.join(u' ')));
        }
        const QList<HotKeyBinding> left = unbound();
        if (left.isEmpty())
            return;
        QStringList ids;
        for (const HotKeyBinding& binding : left)
            ids << QLatin1String(shortcutId(binding.action));
        report(QStringLiteral("桌面没有给这些全局快捷键按键：%1").arg(ids.join(u' ')) +
               (startFallback(left) ? QStringLiteral("；改用 X11 热键")
                                    : QStringLiteral("；没有全局热键")));
        emit notBound(left);
    }

    // Sends a portal request and waits, at most `limit`, for its Response; `then` runs with
    // the response. The response is listened for before the call goes out, at the object the
    // portal will use (and at the one it names, should an older portal differ).
    void request(const QDBusMessage& call, const QString& token, std::chrono::milliseconds limit,
                 std::function<void(uint, const QVariantMap&)> then)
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
                bus_.connect(
                    DesktopPortal::Service, DesktopPortal::Path, DesktopPortal::GlobalShortcuts,
                    QStringLiteral("Activated"), this,
                    SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap))) &&
                bus_.connect(
                    DesktopPortal::Service, DesktopPortal::Path, DesktopPortal::GlobalShortcuts,
                    QStringLiteral("Deactivated"), this,
                    SLOT(onDeactivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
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

    // The portal failed: every binding goes to the fallback.
    void fallBack(const QString& why)
    {
        const QList<HotKeyBinding> bindings = bindings_;
        unbind();
        bindings_ = bindings;
        ++generation_;
        report(why + (startFallback(bindings_) ? QStringLiteral("；改用 X11 热键")
                                               : QStringLiteral("；没有全局热键")));
    }

    bool startFallback(const QList<HotKeyBinding>& bindings)
    {
        fallbackKeys_ = fallback_ ? fallback_() : nullptr;
        if (!fallbackKeys_)
            return false;
        connect(fallbackKeys_.get(), &GlobalHotKeys::activated, this, &GlobalHotKeys::activated);
        fallbackKeys_->bind(bindings);
        return true;
    }

    // The request or session object the portal makes for a token: under `kind`, the caller's
    // unique name without its colon, dots as underscores.
    QString objectPath(const QString& kind, const QString& token) const
    {
        QString sender = bus_.baseService().mid(1);
        sender.replace(u'.', u'_');
        return DesktopPortal::Path + kind + sender + u'/' + token;
    }
    QString requestPath(const QString& token) const
    {
        return objectPath(QStringLiteral("/request/"), token);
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
    std::function<void(uint, const QVariantMap&)> then_;
    QString session_;
    QString sessionAsked_; // where the session will be, while CreateSession is under way
    QSet<QString> bound_;  // the ids the desktop gave a key
    QElapsedTimer clock_;
    QHash<QString, qint64> held_; // the ids pressed and not yet released: when last pressed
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
