/*
 * Turns SIGTERM, SIGHUP and SIGINT into the received Qt signal. The handler writes the signal
 * number as one byte into one end of a non-blocking socket pair, and a QSocketNotifier on the
 * other end reads it in the event loop. The constructor installs the handlers and keeps the
 * previous ones, and the destructor puts them back before the sockets are closed.
 */
#include "app/QuitSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

constexpr std::array<int, 3> Handled{SIGTERM, SIGHUP, SIGINT};
// The handler reads this, so it is a sig_atomic_t. It is -1 while no object exists.
volatile sig_atomic_t writeEnd = -1;
std::array<struct sigaction, Handled.size()> previous{};

void onSignal(int signalNumber)
{
    // errno is saved and restored so that the interrupted code does not see the write's errno.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t n = ::write(writeEnd, &byte, 1); // full: one is pending anyway
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets_) != 0)
        throw std::runtime_error("Cannot create the socket pair for the quit signals");
    writeEnd = sockets_[0];
    notifier_ = new QSocketNotifier(sockets_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readPending);
    struct sigaction action {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Handled.size(); ++i)
        ::sigaction(Handled[i], &action, &previous[i]);
}

QuitSignals::~QuitSignals()
{
    // The handlers are restored and writeEnd is cleared before the sockets close, so a late signal
    // does not write to a closed descriptor.
    for (std::size_t i = 0; i < Handled.size(); ++i)
        ::sigaction(Handled[i], &previous[i], nullptr);
    writeEnd = -1;
    notifier_->setEnabled(false);
    ::close(sockets_[0]);
    ::close(sockets_[1]);
}

void QuitSignals::readPending()
{
    unsigned char bytes[16];
    ssize_t n;
    // Reads until read reports no more data, since the socket is non-blocking, and retries on
    // EINTR. Each byte is one received signal.
    while ((n = ::read(sockets_[1], bytes, sizeof bytes)) > 0 || (n < 0 && errno == EINTR))
        for (ssize_t i = 0; i < n; ++i)
            emit received(bytes[i]);
}
