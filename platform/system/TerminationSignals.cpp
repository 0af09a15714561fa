/*
 * Implements the header's scheme with a non-blocking Unix socket pair: the constructor makes the
 * pair, installs one handler for all three signals and watches the reading end; the destructor
 * restores default handling and closes both ends. The pair is process-global, so a second instance
 * finds it open and stays idle.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sysapi {
namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// [0] is written by the handler, [1] read by the notifier.
int g_pipe[2] = {-1, -1};

// Uses only calls allowed in a signal handler: one write of one byte per signal, with errno
// restored for the interrupted code.
void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // Nothing to do when the pipe is full: a signal is already waiting.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    errno = savedErrno;
}

bool installHandlers()
{
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Slow system calls interrupted by these signals are restarted instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kSignals) {
        if (::sigaction(signalNumber, &action, nullptr) != 0)
            return false;
    }
    return true;
}

// Also resets signals whose handler was installed before a later one failed.
void restoreDefaults()
{
    for (int signalNumber : kSignals)
        std::signal(signalNumber, SIG_DFL);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // A second instance gets no notifier, so isWatching is false and its destructor leaves the
    // pair alone.
    if (g_pipe[0] >= 0)
        return; // one instance per process
    // Non-blocking ends let the handler never wait and let readSignals stop once the socket is
    // empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    if (!installHandlers()) {
        restoreDefaults();
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
}

TerminationSignals::~TerminationSignals()
{
    // Only the instance that set up the pair tears it down.
    if (!m_notifier)
        return;
    restoreDefaults();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::readSignals()
{
    unsigned char byte = 0;
    // Drains every waiting byte, one per signal, until the non-blocking read fails because nothing
    // is left.
    while (::read(g_pipe[1], &byte, 1) == 1)
        emit received(byte);
}

} // namespace sysapi
