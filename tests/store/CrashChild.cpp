// Records dictations into a library until it kills itself with SIGKILL at a random moment.
// Each dictation that a checkpoint or a commit reported as stored is logged, and the log is
// flushed to disk before the next step, so the log never claims more than was stored.
//
// Usage: store_crash_child <library file> <log file> <seed>

#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"
#include "support/FakeSpellChecker.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <thread>
#include <unistd.h>

using namespace cantomelle;

namespace {

class Log {
public:
    explicit Log(const char* path) : m_fd(::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600))
    {
        if (m_fd < 0)
            std::abort();
    }

    void record(char kind, const QUuid& id)
    {
        const QByteArray line = kind + QByteArray(" ") + id.toString(QUuid::WithoutBraces).toUtf8() + '\n';
        if (::write(m_fd, line.constData(), std::size_t(line.size())) != line.size() || ::fdatasync(m_fd) != 0)
            std::abort();
    }

private:
    int m_fd;
};

CaptureResult stopped(std::mt19937& random)
{
    CaptureResult capture;
    capture.id = QUuid::createUuid();
    capture.text = QString(int(random() % 400) + 1, QLatin1Char('w'));
    capture.createdAt = 788918400.0 + double(random() % 1000);
    capture.cleanupState = QStringLiteral("pending");
    return capture;
}

CaptureResult finished(CaptureResult capture)
{
    capture.text += QStringLiteral(" done");
    capture.cleanupState = QStringLiteral("cleaned");
    return capture;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    QCoreApplication app(argc, argv);
    std::mt19937 random(unsigned(std::strtoul(argv[3], nullptr, 10)));
    const auto lifetime = std::chrono::microseconds(random() % 80'000);
    std::thread([lifetime] {
        std::this_thread::sleep_for(lifetime);
        ::kill(::getpid(), SIGKILL);
    }).detach();

    Log log(argv[2]);
    NotificationCenter notifications;
    test::FakeSpellChecker checker;
    // Only read: no defaults file is ever written.
    UserDefaults defaults(QFile::decodeName(argv[1]) + QStringLiteral(".defaults"));
    LibraryStore store(QFile::decodeName(argv[1]), notifications, checker, defaults);
    for (;;) {
        const CaptureResult a = stopped(random);
        store.beginCapture(a.id);
        if (test::waitFor(store.writeDictationCheckpoint(a)))
            log.record('C', a.id);
        if (random() % 4 == 0) {
            // A second dictation stops before the first is delivered.
            const CaptureResult b = stopped(random);
            store.beginCapture(b.id);
            if (test::waitFor(store.writeDictationCheckpoint(b)))
                log.record('C', b.id);
            if (test::waitFor(store.commitDictation(finished(b))))
                log.record('D', b.id);
        }
        if (random() % 3 != 0 && test::waitFor(store.commitDictation(finished(a))))
            log.record('D', a.id);
    }
}
