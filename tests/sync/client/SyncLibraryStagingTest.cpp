#include "../links/LinksFixtures.h"
#include "../links/WritingFixtures.h"

#include "support/Fixtures.h"
#include "sync/client/SyncLibraryStaging.h"

#include <gtest/gtest.h>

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
    ASSERT_TRUE(staging.writingFailure);
    EXPECT_EQ(writingFailureOf([&] { std::rethrow_exception(staging.writingFailure); }), "writing.corrupt");
}

TEST(SyncLibraryStaging, TheStyleToSendComesAfterTheLibraryItems)
{
    test::TemporaryFolder folder;
    WritingPreferenceState chosen = stateWith(std::nullopt);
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

} // namespace
