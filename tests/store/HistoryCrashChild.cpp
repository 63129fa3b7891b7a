/*
 * Drives a library store through endless random history work so that a kill can land in the middle
 * of it. Every round may store a dictation in the library, the archive or both, and then may ask
 * for a removal or a retention change. Requests run as coroutines under a local event loop, and a
 * log line follows once the store reports the matching record. The stored dictations not yet asked
 * to be removed are kept in memory, to choose later removals from.
 */
#include "HistoryCrashChild.h"

#include "CrashLog.h"
#include "runtime/Clock.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"

#include <QEventLoop>

#include <cstdlib>
#include <functional>
#include <vector>

namespace cantomelle::test {

namespace {

// Well past the seven-day retention that the loop below sometimes asks for.
constexpr double kMonth = 30 * 86'400.0;

// The marker is kept beside the capture so that a later removal line can name the same word.
struct Stored {
    CaptureResult capture;
    QByteArray marker;
};

// Letters beyond hexadecimal, so that no identifier in any file can hold one by chance.
QByteArray markerWord(std::mt19937& random)
{
    QByteArray word = "mk";
    for (int n = 0; n < 14; ++n)
        word += char('g' + random() % 20);
    return word;
}

Stored made(std::mt19937& random, bool old)
{
    const QByteArray marker = markerWord(random);
    CaptureResult capture;
    capture.id = QUuid::createUuid();
    capture.text = QStringLiteral("Note ") + QString::fromLatin1(marker);
    capture.originalText = QStringLiteral("note ") + QString::fromLatin1(marker);
    capture.cleanupState = QStringLiteral("cleaned");
    capture.createdAt = Clock::current().date() - (old ? kMonth : 0);
    return Stored { std::move(capture), marker };
}

// Takes the task by reference, so the caller must keep it, the flag and the loop alive until this
// has finished.
QCoro::Task<void> finishing(QCoro::Task<void>& request, bool& done, QEventLoop& loop)
{
    try {
        co_await request;
    } catch (...) {
        // Ends the process with SIGABRT, which a parent can tell from the expected SIGKILL.
        std::abort();
    }
    // A request may finish before the loop is started, when quit() has no effect. The flag lets
    // the caller skip exec(), which would otherwise wait for good.
    done = true;
    loop.quit();
}

// Runs the request; logs `line` as soon as `recorded` says its record is the store's, which
// happens only once the record's write returned.
void request(LibraryStore& store, CrashLog& log, QCoro::Task<void> task, const std::function<bool()>& recorded,
    const QByteArray& line)
{
    bool logged = false;
    auto logOnce = [&] {
        if (!logged && recorded()) {
            log.line(line);
            logged = true;
        }
    };
    QEventLoop loop;
    // The lambda refers to locals of this function, so the connection must be cut before they go.
    const QMetaObject::Connection watch = QObject::connect(&store, &LibraryStore::changed, logOnce);
    bool done = false;
    QCoro::Task<void> runner = finishing(task, done, loop);
    if (!done)
        loop.exec();
    QObject::disconnect(watch);
    // Covers a request during which no change signal found the record in place, such as one for a
    // retention that is already set.
    logOnce();
}

QByteArray storedLine(const Stored& stored, bool old)
{
    return "S " + stored.capture.id.toString(QUuid::WithoutBraces).toLatin1() + ' ' + stored.marker
        + (old ? " 1" : " 0");
}

void store(LibraryStore& library, CrashLog& log, std::mt19937& random, std::vector<Stored>& kept)
{
    const bool old = random() % 4 == 0;
    Stored stored = made(random, old);
    // 0 stores in the library only, 1 in the archive only and 2 in both.
    const unsigned where = random() % 3;
    bool accepted = true;
    if (where != 1) {
        library.beginCapture(stored.capture.id);
        accepted = bool(test::waitFor(library.commitDictation(stored.capture)));
    }
    if (where != 0) {
        // Sometimes first without its details, as an older import stored it.
        if (random() % 2 == 0)
            test::waitFor(library.archive().insert(
                { CaptureResult { stored.capture.id, stored.capture.text, stored.capture.createdAt } }));
        test::waitFor(library.archive().insert({ stored.capture }));
        // An archived dictation counts as stored even if the library turned down the commit before
        // it.
        accepted = true;
    }
    if (!accepted)
        return;
    // Logged after the waits above, so a kill in between leaves a stored dictation unlogged, never
    // a logged one unstored.
    log.line(storedLine(stored, old));
    kept.push_back(std::move(stored));
}

} // namespace

void recordAndRemoveHistory(LibraryStore& library, CrashLog& log, std::mt19937& random)
{
    test::waitFor(library.writesFinished());
    std::vector<Stored> kept;
    for (;;) {
        store(library, log, random, kept);
        const unsigned choice = random() % 12;
        if (choice < 4 && !kept.empty()) {
            const std::size_t index = random() % kept.size();
            const Stored removed = kept[index];
            // Dropped before the request, so no later round picks the same dictation again.
            kept.erase(kept.begin() + std::ptrdiff_t(index));
            const QByteArray line
                = "R " + removed.capture.id.toString(QUuid::WithoutBraces).toLatin1() + ' ' + removed.marker + " 0";
            request(
                library, log, library.removeHistory(removed.capture.id),
                [&] { return library.privacy().deletedIDs.contains(removed.capture.id); }, line);
        } else if (choice == 4) {
            // Removing all history covers whatever was stored so far, so nothing is left to remove
            // singly.
            kept.clear();
            request(
                library, log, library.removeHistory(std::nullopt), [&] { return library.privacy().deleteAll; },
                "A - - 0");
        } else if (choice == 5) {
            request(
                library, log, library.setHistoryRetention(HistoryRetention::sevenDays),
                [&] { return library.historyRetention() == HistoryRetention::sevenDays; }, "T - - 0");
        } else if (choice == 6) {
            request(
                library, log, library.setHistoryRetention(HistoryRetention::forever),
                [&] { return library.historyRetention() == HistoryRetention::forever; }, "F - - 0");
        }
    }
}

} // namespace cantomelle::test
