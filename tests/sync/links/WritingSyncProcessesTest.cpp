#include "WritingFixtures.h"
#include "support/Fixtures.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;
using namespace std::chrono_literals;

namespace {

constexpr int togglesThere = 200;
constexpr int reconcilesHere = 200;

// The Style page's option toggle runs in the writer process while reconcile bodies take the
// lock here: each side reads back what it wrote last, and the file ends with both.
TEST(WritingSyncProcessesTest, AToggleInAnotherProcessAndAReconcileHereLoseNeitherChange)
{
    test::TemporaryFolder folder;
    const QString root = folder.file(QStringLiteral("WritingPreferences"));
    const WritingPreferenceStore store(root, WritingPreferenceState::fromLegacyStyle(std::nullopt, true), 60s);
    onWorker([&] { return store.load(); });

    QProcess toggler;
    toggler.start(QStringLiteral(WRITING_PREFERENCE_WRITER),
        { root, QStringLiteral("toggleTakeBacks"), QString::number(togglesThere) });
    // Its first toggle is written: from here on the two processes take turns at the lock.
    ASSERT_TRUE(toggler.waitForReadyRead(120000)) << toggler.readAllStandardError().toStdString();

    const auto reconciles = [&] {
        for (qint64 revision = 1; revision <= reconcilesHere; ++revision) {
            SyncDeviceState d = device();
            const auto remote = revision % 2 ? SyncValue::WritingStyle::message : SyncValue::WritingStyle::notes;
            d.replica.records.emplace(kRecord, writingRecord(10, revision, remote));
            const auto body = [&](WritingPreferenceState& s) {
                const auto link = WritingSync::loadLink(s);
                const bool keptMine = revision == 1 || (link && link->baseline && link->baseline->revision == revision - 1);
                return keptMine && WritingSync::reconcile(s, d) == LibrarySyncOutcome { 1, {} };
            };
            if (!WritingSync::withLock(store, false, body).value)
                return revision;
        }
        return qint64(0);
    };
    EXPECT_EQ(onWorker(reconciles), 0);
    ASSERT_TRUE(toggler.waitForFinished(120000));
    ASSERT_EQ(toggler.exitCode(), 0) << toggler.readAllStandardError().toStdString();

    const WritingPreferenceState last = onWorker([&] { return store.load(); });
    EXPECT_EQ(last.style, WritingPreferenceStyle::notes);
    EXPECT_EQ(WritingSync::loadLink(last)->baseline->revision, reconcilesHere);
    EXPECT_EQ(last.leaveOutTakeBacks, togglesThere % 2 == 0);
    EXPECT_EQ(toggler.readAllStandardOutput().trimmed().split('\n').size(), togglesThere);
}

} // namespace
