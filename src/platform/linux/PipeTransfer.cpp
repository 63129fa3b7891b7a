/*
 * Moves bytes through a pipe with poll and non-blocking reads or writes, under one deadline for
 * the whole transfer. Both directions share one wait, which turns a timeout or a broken pipe into
 * a plain false. Reading ends at end of file, writing when the last byte is handed over. Both
 * calls leave the descriptor non-blocking, and writing also changes the calling thread's signal
 * mask for its duration.
 */
#include "platform/linux/PipeTransfer.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace cantomelle {

namespace {

// Waits until the pipe is ready for `events`; false when time ran out or it failed.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        pollfd polled { fd, events, 0 };
        // Waits at most a second per round, which also keeps the 64-bit remainder within poll's
        // int. With 2500 ms left the rounds are 1000, 1000 and 500.
        const int ready = ::poll(&polled, 1, int(std::min<qint64>(left, 1000)));
        if (ready < 0 && errno != EINTR)
            return false;
        // A hang-up counts as ready, so that the reader goes on to take what is left and then sees
        // the end of file. An error flag alone gives false.
        if (ready > 0)
            return (polled.revents & (events | POLLHUP)) != 0;
    }
}

bool writeWithin(int fd, const QByteArray& bytes, double timeoutSeconds)
{
    // Set once, before the loop: slow progress does not extend it. 1.5 seconds become 1500 ms.
    const QDeadlineTimer deadline(qint64(timeoutSeconds * 1000));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    qsizetype written = 0;
    while (written < bytes.size()) {
        if (!waitFor(fd, POLLOUT, deadline))
            return false;
        const ssize_t put = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (put < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        // A pipe may take only part of the bytes, so the next round goes on from here.
        written += put;
    }
    return true;
}

} // namespace

std::optional<QByteArray> readPipe(const FileDescriptor& pipe, double timeoutSeconds, qint64 byteLimit)
{
    const QDeadlineTimer deadline(qint64(timeoutSeconds * 1000));
    const int fd = pipe.get();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        if (!waitFor(fd, POLLIN, deadline))
            return std::nullopt;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            return bytes;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return std::nullopt;
        }
        // Checked before appending, so the result never grows past the limit. With a limit of 100
        // and 60 bytes held, 40 more are kept and 41 more fail the whole read.
        if (bytes.size() + got > byteLimit)
            return std::nullopt;
        bytes.append(buffer, got);
    }
}

bool writePipe(const FileDescriptor& pipe, const QByteArray& bytes, double timeoutSeconds)
{
    // A reader that closes its end early raises SIGPIPE, which would end the process: blocked
    // on this thread while writing, and taken before it is unblocked.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &brokenPipe, &before);
    const bool done = writeWithin(pipe.get(), bytes, timeoutSeconds);
    // A zero timeout makes sigtimedwait take a pending SIGPIPE or return at once. Left pending,
    // the signal would be delivered as soon as the old mask is back.
    const timespec now {};
    (void)sigtimedwait(&brokenPipe, nullptr, &now);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return done;
}

} // namespace cantomelle
