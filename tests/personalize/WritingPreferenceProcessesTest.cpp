/*
 * Starts two writer processes on one folder and checks that their read-modify-write transactions
 * do not overwrite each other. Each process adds 200 to a shared counter and flips its own option,
 * so a lost update would leave the counter below 400. The revisions they print must be 400
 * distinct values, and the stored one must be among them.
 */
#include "personalize/WritingPreferenceStore.h"
#include "runtime/JsonCoding.h"
#include "support/Fixtures.h"

#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

constexpr int transactionsEach = 200;

TEST(WritingPreferenceProcessesTest, TwoProcessesChangingAtOnceLoseNoChange)
{
    test::TemporaryFolder folder;
    const QString root = folder.file(QStringLiteral("WritingPreferences"));
    QProcess first;
    QProcess second;
    first.start(QStringLiteral(WRITING_PREFERENCE_WRITER), {root, QStringLiteral("takeBacks"), QString::number(transactionsEach)});
    second.start(QStringLiteral(WRITING_PREFERENCE_WRITER), {root, QStringLiteral("socialEmojis"), QString::number(transactionsEach)});
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_TRUE(second.waitForFinished(120000));
    ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    const WritingPreferenceStore store(root, WritingPreferenceState::fromLegacyStyle(std::nullopt, true));
    const WritingPreferenceState last = store.load();
    EXPECT_EQ(last.syncMetadata, QByteArray::number(2 * transactionsEach));
    // The writer stores i % 2 == 0, and its last i is 199, so both options end false. This relies
    // on transactionsEach being even.
    EXPECT_EQ(last.leaveOutTakeBacks, false);
    EXPECT_EQ(last.socialEmojis, false);

    QSet<QByteArray> revisions;
    for (QProcess* process : {&first, &second}) {
        // Trimming drops the final newline, which would otherwise yield a 201st, empty entry.
        const QList<QByteArray> lines = process->readAllStandardOutput().trimmed().split('\n');
        EXPECT_EQ(lines.size(), transactionsEach);
        for (const QByteArray& line : lines)
            revisions.insert(line);
    }
    EXPECT_EQ(revisions.size(), 2 * transactionsEach);
    EXPECT_TRUE(revisions.contains(uuidString(last.revision).toLatin1()));
}

} // namespace
