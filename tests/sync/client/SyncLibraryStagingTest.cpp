/*
 * Checks what staging hands on for sending and what it changes in the local LibraryData on the
 * way. Library items come before the writing style, and trouble with the stored style is reported
 * beside the candidates, so the words still go out. The parameterized test then applies a pulled
 * record to the same data, which shows how the baseline left by staging decides between the local
 * text and the incoming one.
 */
#include "../links/LibraryFixtures.h"
#include "../links/LinksFixtures.h"
#include "../links/WritingFixtures.h"

#include "support/Fixtures.h"
#include "sync/client/SyncLibraryStaging.h"
#include "sync/links/LibraryApply.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

TEST(SyncLibraryStaging, ADamagedWritingLinkLeavesOnlyTheStyleOutAndTheNewWordIsStaged)
{
    test::TemporaryFolder folder;
    const WritingPreferenceStore writing(folder.path(), stateWith(QByteArray("not a link")));
    LibraryData library;
    library.words = { word(2, QStringLiteral("new"), QStringLiteral("New")) };
    const SyncLibraryStaging staging = onWorker([&] { return libraryStaging(library, device(), writing); });
    ASSERT_EQ(staging.candidates.size(), 1u);
    EXPECT_EQ(staging.candidates.front().id, uuid(2));
    EXPECT_TRUE(library.localSyncLinks.contains(uuid(2)));
    // The failure arrives as a stored exception, not a thrown one; it is rethrown below only so
    // that its name can be compared.
    ASSERT_TRUE(staging.writingFailure);
    EXPECT_EQ(writingFailureOf([&] { std::rethrow_exception(staging.writingFailure); }), "writing.corrupt");
}

TEST(SyncLibraryStaging, TheStyleToSendComesAfterTheLibraryItems)
{
    test::TemporaryFolder folder;
    WritingPreferenceState chosen = stateWith(std::nullopt);
    // One word plus a style marked as chosen on this device gives the two candidates expected
    // below.
    chosen.hasLocalChoice = true;
    const WritingPreferenceStore writing(folder.path(), chosen);
    LibraryData library;
    library.words = { word(2, QStringLiteral("new"), QStringLiteral("New")) };
    const SyncLibraryStaging staging = onWorker([&] { return libraryStaging(library, device(), writing); });
    ASSERT_EQ(staging.candidates.size(), 2u);
    EXPECT_EQ(staging.candidates.front().id, uuid(2));
    EXPECT_EQ(staging.candidates.back().value.kind(), SyncValue::Kind::writingPreferences);
    EXPECT_FALSE(staging.writingFailure);
}

// This device respelled the word and the server took its put (revision 2), but the pass ended
// before the link heard of it; another device's respelling (revision 3) follows.
struct CutPassCase {
    const char* name;
    // What the word holds here when the next pass stages.
    QString local;
    // Revision of the link's baseline after that staging.
    qint64 baseline;
    // What the word holds once the pull's revision 3 is applied.
    QString applied;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case name in
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const CutPassCase& c, std::ostream* out)
{
    *out << c.name;
}

class SyncLibraryStagingCutPass : public testing::TestWithParam<CutPassCase> { };

// The link starts at revision 1 ("meridew") and the server holds revision 2 ("merridew"). If the
// local text equals revision 2, staging moves the baseline to 2, the word counts as unchanged
// here, and revision 3 replaces it with "meriduw". If it reads "merridew again", the baseline
// stays at 1, the text is still a local edit, and revision 3 leaves it alone.
TEST_P(SyncLibraryStagingCutPass, ThePutTheServerTookIsTheBaselineBeforeTheNextChangeComes)
{
    const CutPassCase& c = GetParam();
    const QString spoken = QStringLiteral("mer ridew");
    LibraryData library;
    library.words = { word(1, spoken, c.local) };
    library.localSyncLinks.insert_or_assign(
        uuid(1), linkOf(kLibraryAccount, active(1, 1, spokenWord(spoken, QStringLiteral("meridew")))));
    const SyncDeviceState taken = libraryState({ active(1, 2, spokenWord(spoken, QStringLiteral("merridew"))) });

    (void)onWorker([&] { return libraryStaging(library, taken, std::nullopt); });
    // The staging result was dropped on purpose, since only the link it changed in library
    // matters. The baseline is optional, so it is asserted before it is dereferenced.
    ASSERT_TRUE(library.localSyncLinks.at(uuid(1)).baseline);
    EXPECT_EQ(library.localSyncLinks.at(uuid(1)).baseline->revision, c.baseline);

    const SyncDeviceState pulled = libraryState({ active(1, 3, spokenWord(spoken, QStringLiteral("meriduw"))) });
    (void)LibrarySync::applyRecords(library, pulled);
    EXPECT_EQ(itemText(library, 1), spoken + u'/' + c.applied);
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncLibraryStagingCutPass,
    testing::Values(CutPassCase { "SentHere", QStringLiteral("merridew"), 2, QStringLiteral("meriduw") },
        // An edit the server has not taken stays this device's to send.
        CutPassCase { "EditedAgainHere", QStringLiteral("merridew again"), 1, QStringLiteral("merridew again") }),
    [](const testing::TestParamInfo<CutPassCase>& info) { return std::string(info.param.name); });

} // namespace
