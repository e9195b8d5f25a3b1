#include "platform/sound/LastingPulseConnection.h"

#include <algorithm>

namespace
{
using namespace std::chrono_literals;

// How long the server may take to answer the connection.
constexpr auto ConnectLimit = 2000ms;
} // namespace

LastingPulseConnection::LastingPulseConnection(Connected connected, std::function<void()> broken,
                                               QObject* parent)
    : QObject(parent), connected_(std::move(connected)), broken_(std::move(broken))
{
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &LastingPulseConnection::connectToServer);
}

LastingPulseConnection::~LastingPulseConnection()
{
    if (!connection_)
        return;
    PulseConnection::Lock lock(*connection_);
    connection_->disconnect();
}

void LastingPulseConnection::start()
{
    if (!connection_ && !retry_.isActive())
        connectToServer();
}

void LastingPulseConnection::connectToServer()
{
    connection_ = std::make_unique<PulseConnection>();
    // The thread the connection was made on happens before its loop's: away_ is read there
    // as it was last written here.
    connection_->connectInBackground(ConnectLimit, [this](const QString& error) {
        if (!error.isEmpty()) {
            QMetaObject::invokeMethod(
                this, [this] { lost(false); }, Qt::QueuedConnection);
            return;
        }
        connection_->onBroken([this] {
            broken_();
            QMetaObject::invokeMethod(
                this, [this] { lost(true); }, Qt::QueuedConnection);
        });
        connected_(connection_->context(), away_);
    });
}

void LastingPulseConnection::lost(bool wasConnected)
{
    if (connection_) {
        {
            PulseConnection::Lock lock(*connection_);
            connection_->disconnect();
        }
        connection_.reset();
    }
    away_ = true;
    // A server that was there is looked for again soon; one that does not answer less and
    // less often.
    retryDelay_ = wasConnected ? FirstRetryDelay : std::min(retryDelay_ * 2, MaxRetryDelay);
    retry_.start(retryDelay_);
}
