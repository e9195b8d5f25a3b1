#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QTimer>

class QDBusConnection;
class QDBusMessage;
class QDBusPendingCallWatcher;

// Holds off the computer's sleep (never the screen lock) while it is wanted: through the
// desktop portal's inhibit request on the session bus where the portal takes it (its request's
// Response says so), else through logind's sleep inhibitor on the system bus. Every request is
// asynchronous with a time limit; when neither answers, sleep is simply not held off (the failure
// is logged). Whatever it holds is released when no longer wanted and when it is destroyed.
class SleepInhibitor : public QObject
{
    Q_OBJECT
public:
    enum class Holder { None, Portal, Logind };

    explicit SleepInhibitor(QObject* parent = nullptr);
    ~SleepInhibitor() override;

    // Whether sleep should be held off; takes effect once requests under way have ended.
    void setWanted(bool wanted);
    Holder holder() const { return holder_; }

signals:
    // A request for the inhibitor ended, with what now holds it (None when nothing could).
    void requestEnded(SleepInhibitor::Holder holder);

private slots:
    void onPortalResponse(uint response, const QVariantMap& results, const QDBusMessage& message);

private:
    void advance();
    void askPortal();
    void askLogind();
    // Sends the call, with a time limit; answered runs with its reply.
    void ask(QDBusConnection& bus, const QDBusMessage& call,
             void (SleepInhibitor::*answered)(QDBusPendingCallWatcher*));
    void portalAnswered(QDBusPendingCallWatcher* call);
    void awaitPortalResponse(const QString& handle);
    void portalFailed(const char* why);
    void logindAnswered(QDBusPendingCallWatcher* call);
    void ended(Holder holder);
    void release();
    void closePortalRequest(const QString& handle);

    bool wanted_ = false;
    bool asking_ = false; // a request is under way
    bool gaveUp_ = false; // neither could hold it off since it was last wanted
    Holder holder_ = Holder::None;
    QString request_;                  // the portal's request object while it holds
    QString expectedRequest_;          // where the portal puts the request under way
    QString awaitedRequest_;           // the request whose Response is awaited
    QTimer portalLimit_;               // for the portal's Response
    QDBusUnixFileDescriptor logindFd_; // logind holds off sleep while this is open
    int tokens_ = 0;
};
