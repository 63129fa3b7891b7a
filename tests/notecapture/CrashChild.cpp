// Records a voice note against the scripted driver until it kills itself with SIGKILL at a
// random moment. After each result whose checkpoint has been written, it logs how many results
// the note holds, and the log is on disk before the next result arrives.
//
// Usage: notecapture_crash_child <recovery file> <log file> <seed>

#include "notecapture/NoteSession.h"
#include "support/EventLoop.h"
#include "support/notecapture/FakeNoteCaptureDriver.h"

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

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    QCoreApplication app(argc, argv);
    std::mt19937 random(unsigned(std::strtoul(argv[3], nullptr, 10)));
    const auto lifetime = std::chrono::microseconds(random() % 150'000);
    std::thread([lifetime] {
        std::this_thread::sleep_for(lifetime);
        ::kill(::getpid(), SIGKILL);
    }).detach();

    const int log = ::open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0)
        return 3;
    test::FakeNoteCaptureDrivers drivers;
    NoteSession session(NoteSessionServices {
        .drafts = NoteDraftStore(QFile::decodeName(argv[1])),
        .saveNote = {},
        .canStart = [] { return true; },
        .factory = drivers.live(),
        .importFactory = {},
    });
    session.recoverDraft();
    test::runUntilIdle();
    if (!session.start(NoteCaptureMode::voice))
        return 4;
    test::runUntilIdle();
    drivers.last().finishStart();
    test::runUntilIdle();
    for (int i = 0;; ++i) {
        drivers.last().result(NoteSource::microphone, i, i + 1, QStringLiteral("word%1").arg(i));
        test::runUntilIdle();
        if (session.phase() != NoteSession::Phase::recording)
            return 5;
        const QByteArray line = QByteArray::number(i + 1) + '\n';
        if (::write(log, line.constData(), std::size_t(line.size())) != line.size() || ::fdatasync(log) != 0)
            return 6;
    }
}
