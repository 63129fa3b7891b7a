/*
 * Checks what a store killed with SIGKILL leaves behind. A round runs a child process on the
 * library until it dies, opens a new store on the same folder so that recovery runs, and compares
 * the result with the log the child kept. Nothing here clears the library or the log between
 * rounds, so a later round starts from whatever the earlier kills left. One test looks for stored
 * dictations that were lost, the other for removed ones that can still be found.
 */
#include "LibraryStoreFixture.h"
#include "support/ChildProcess.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <random>
#include <sys/wait.h>

using namespace cantomelle;

namespace {

// Runs the crash child until it kills itself; answers its wait status.
int runChild(const QString& library, const QString& log, unsigned seed, const char* mode = nullptr)
{
    QList<QByteArray> arguments { QFile::encodeName(library), QFile::encodeName(log), QByteArray::number(seed) };
    // Without a mode the argument is left out altogether, not passed as an empty one.
    if (mode)
        arguments << QByteArray(mode);
    return test::runChildProcess(CANTOMELLE_STORE_CRASH_CHILD, arguments);
}

// What the log says was stored: 'C' checkpointed, 'D' committed in final form.
std::map<QUuid, char> loggedDictations(const QString& log)
{
    std::map<QUuid, char> out;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Skips the empty piece that split() gives after the last newline.
        if (line.size() < 3)
            continue;
        // A new id starts at '\0', and 'D' sorts after 'C', so max keeps the final form in
        // whatever order the lines come: C then D and D then C both end as 'D'.
        char& kind = out[QUuid::fromString(QLatin1String(line.mid(2)))];
        kind = std::max(kind, line[0]);
    }
    return out;
}

using LibraryStoreCrashTest = test::LibraryStoreTest;

TEST_F(LibraryStoreCrashTest, EveryStoredDictationSurvivesAKillAtAnyPoint)
{
    const QString log = libraryFolder() + QStringLiteral("-log");
    std::random_device entropy;
    for (int round = 0; round < 16; ++round) {
        const unsigned seed = entropy();
        SCOPED_TRACE(testing::Message() << "round " << round << " seed " << seed);
        const int status = runChild(libraryPath(), log, seed);
        // A child that exits by itself or dies of another signal has not tested a kill, so the
        // test stops there.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        auto store = open();
        ASSERT_TRUE(store->readable() && store->privacyReadable() && store->recoveryReadable());
        EXPECT_FALSE(store->error());
        // Holds pointers, not copies: the store's history must not change while the map is in use.
        std::map<QUuid, const CaptureResult*> history;
        for (const CaptureResult& capture : store->data().history)
            EXPECT_TRUE(history.emplace(capture.id, &capture).second) << "stored twice";
        for (const auto& [id, kind] : loggedDictations(log)) {
            const auto found = history.find(id);
            ASSERT_NE(found, history.end())
                << (kind == 'D' ? "committed " : "checkpointed ") << id.toString().toStdString();
            // Only a committed dictation has a known final state; for a checkpointed one it is
            // enough that it is there.
            if (kind == 'D') {
                EXPECT_EQ(found->second->cleanupState, QStringLiteral("cleaned"));
            }
        }
        // What the launch recovered is on disk too.
        if (exists(libraryPath())) {
            EXPECT_EQ(libraryOnDisk(), store->data());
        } else {
            // A kill before the first save leaves no library file, which is right only if nothing
            // was recovered either.
            EXPECT_TRUE(history.empty());
        }
    }
}

// What the history child's log says must be gone: the marker words of every removal it
// recorded, of everything stored before a removal of all, and of the old dictations stored
// before a retention of 7 days.
struct RemovedHistory {
    std::map<QByteArray, QUuid> markers;
};

RemovedHistory removedByLog(const QString& log)
{
    QFile file(log);
    RemovedHistory removed;
    if (!file.open(QIODevice::ReadOnly))
        return removed;
    std::vector<std::tuple<QUuid, QByteArray, bool>> stored;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // Lines of another shape are passed over, among them the empty piece after the last
        // newline.
        if (fields.size() != 4)
            continue;
        const char kind = fields[0].at(0);
        if (kind == 'S') {
            stored.emplace_back(QUuid::fromString(QLatin1String(fields[1])), fields[2], fields[3] == "1");
        } else if (kind == 'R') {
            removed.markers.emplace(fields[2], QUuid::fromString(QLatin1String(fields[1])));
        } else if (kind == 'A' || kind == 'T') {
            // Only what was stored earlier in the log counts. With "S" lines for m1 (old) and m2
            // (not old), a following 'T' adds m1 alone and a following 'A' adds both; an m3 stored
            // after them is not expected to be gone. Markers already noted are left as they are by
            // emplace.
            for (const auto& [id, marker, old] : stored) {
                if (kind == 'A' || old)
                    removed.markers.emplace(marker, id);
            }
        }
    }
    return removed;
}

TEST_F(LibraryStoreCrashTest, EveryRecordedRemovalIsGoneFromEveryFileAfterAKillAtAnyPoint)
{
    // The child dates its dictations by the real clock, so the retention is measured by it too.
    clock.setDate(double(QDateTime::currentSecsSinceEpoch()) - 978307200.0);
    // The log holds the marker words itself, so it must lie beside the library folder: inside it,
    // filesHolding would find them there.
    const QString log = libraryFolder() + QStringLiteral("-history-log");
    std::random_device entropy;
    std::size_t checked = 0;
    for (int round = 0; round < 20; ++round) {
        const unsigned seed = entropy();
        SCOPED_TRACE(testing::Message() << "round " << round << " seed " << seed);
        const int status = runChild(libraryPath(), log, seed, "history");
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        auto store = open();
        ASSERT_TRUE(store->readable() && store->privacyReadable());
        // The kill may have come in the middle of a removal, so the pass is run to its end before
        // the files are searched.
        test::waitFor(store->retryHistoryRemoval(clock.date()));
        ASSERT_FALSE(store->historyError());
        const std::set<QUuid> archived = test::waitFor(store->archive().allIDs());
        std::set<QUuid> inLibrary;
        for (const CaptureResult& capture : store->data().history)
            inLibrary.insert(capture.id);
        const RemovedHistory removed = removedByLog(log);
        for (const auto& [marker, id] : removed.markers) {
            EXPECT_FALSE(inLibrary.contains(id)) << marker.constData();
            EXPECT_FALSE(archived.contains(id)) << marker.constData();
            // Searches raw bytes, so a leftover temporary file or freed space in the archive
            // counts as a copy too.
            EXPECT_EQ(filesHolding(marker), QStringList {}) << marker.constData();
        }
        checked = removed.markers.size();
    }
    // Without a recorded removal the loop above checks nothing and the test would pass for no
    // reason.
    EXPECT_GT(checked, 0u) << "no removal was ever recorded";
}

} // namespace
