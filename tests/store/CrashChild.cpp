// Records dictations into a library until it kills itself with SIGKILL at a random moment.
// Each dictation that a checkpoint or a commit reported as stored is logged, and the log is
// flushed to disk before the next step, so the log never claims more than was stored.
//
// With "history", it stores dictations that carry marker words in the library and the
// archive and asks for removals and retention changes; each request is logged once its
// record is on disk.
//
// With "restore", the log file's place names a backup file instead, which it restores once and
// then waits to be killed.
//
// Usage: store_crash_child <library file> <log file> <seed> [history|restore]

#include "CrashLog.h"
#include "HistoryCrashChild.h"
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
#include <cstring>
#include <random>
#include <thread>
#include <unistd.h>

using namespace cantomelle;

namespace {

void record(test::CrashLog& log, char kind, const QUuid& id)
{
    log.line(kind + QByteArray(" ") + id.toString(QUuid::WithoutBraces).toUtf8());
}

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
    capture.text = capture.text.toString() + QStringLiteral(" done");
    capture.cleanupState = QStringLiteral("cleaned");
    return capture;
}

} // namespace

int main(int argc, char** argv)
{
    const bool history = argc == 5 && std::strcmp(argv[4], "history") == 0;
    const bool restore = argc == 5 && std::strcmp(argv[4], "restore") == 0;
    if (argc != 4 && !history && !restore)
        return 2;
    QCoreApplication app(argc, argv);
    std::mt19937 random(unsigned(std::strtoul(argv[3], nullptr, 10)));
    // A history round first opens an archive and its requests take several writes.
    const auto lifetime = std::chrono::microseconds(random() % (argc == 5 ? 600'000 : 80'000));
    std::thread([lifetime] {
        std::this_thread::sleep_for(lifetime);
        ::kill(::getpid(), SIGKILL);
    }).detach();

    NotificationCenter notifications;
    test::FakeSpellChecker checker;
    // Only read: no defaults file is ever written.
    UserDefaults defaults(QFile::decodeName(argv[1]) + QStringLiteral(".defaults"));
    LibraryStore store(QFile::decodeName(argv[1]), notifications, checker, defaults);
    if (restore) {
        // A failure would be seen as an exit, not as the kill.
        test::waitFor(store.restoreBackup(QFile::decodeName(argv[2])));
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    test::CrashLog log(argv[2]);
    if (history)
        test::recordAndRemoveHistory(store, log, random);
    for (;;) {
        const CaptureResult a = stopped(random);
        store.beginCapture(a.id);
        if (test::waitFor(store.writeDictationCheckpoint(a)))
            record(log, 'C', a.id);
        if (random() % 4 == 0) {
            // A second dictation stops before the first is delivered.
            const CaptureResult b = stopped(random);
            store.beginCapture(b.id);
            if (test::waitFor(store.writeDictationCheckpoint(b)))
                record(log, 'C', b.id);
            if (test::waitFor(store.commitDictation(finished(b))))
                record(log, 'D', b.id);
        }
        if (random() % 3 != 0 && test::waitFor(store.commitDictation(finished(a))))
            record(log, 'D', a.id);
    }
}
