#include "sync/links/LibraryCandidates.h"
#include "LinksFixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

const QUuid kAccount = uuid(100);
const QUuid kOther = uuid(101);

PrivacyMarker keptMarker(int record)
{
    return { uuid(90), { kAccount, uuid(record), SyncPrivacyReceipt::Status::deleted, 4, std::nullopt }, true };
}

LibraryData removedWordLibrary(const SyncRecord& baseline, const std::function<void(LibrarySyncLink&)>& change = {})
{
    LibraryData library;
    LibrarySyncLink link = linkOf(kAccount, baseline);
    if (change)
        change(link);
    library.localSyncLinks.emplace(baseline.id, link);
    return library;
}

TEST(LibraryCandidatesTest, ADeletedWordIsOfferedForRemovalOnlyWhileItsBaselineIsActive)
{
    const SyncValue value = vocabulary(QStringLiteral("Gone"), QStringLiteral("gone"));
    struct Case {
        const char* name;
        LibraryData library;
        bool removal;
    };
    std::vector<Case> cases;
    cases.push_back({ "an active baseline", removedWordLibrary(active(1, 3, value)), true });
    cases.push_back({ "a deleted baseline", removedWordLibrary(deleted(1, 3, value)), false });
    cases.push_back({ "a purged baseline", removedWordLibrary(purged(1, 3)), false });
    cases.push_back({ "removed from the device",
        removedWordLibrary(active(1, 3, value), [](LibrarySyncLink& l) { l.removedFromDevice = true; }), false });
    cases.push_back({ "a marker",
        removedWordLibrary(active(1, 3, value), [](LibrarySyncLink& l) { l.privacyMarker = keptMarker(1); }), false });
    cases.push_back({ "another account",
        removedWordLibrary(active(1, 3, value), [](LibrarySyncLink& l) { l.accountID = kOther; }), false });
    for (Case& c : cases) {
        const auto links = c.library.localSyncLinks;
        const auto result = LibrarySync::candidates(c.library, kAccount);
        if (c.removal) {
            EXPECT_EQ(result.candidates,
                (std::vector<LibrarySyncCandidate> { { uuid(1), kAccount, active(1, 3, value), value, true } }))
                << c.name;
        } else {
            EXPECT_TRUE(result.candidates.empty()) << c.name;
        }
        EXPECT_EQ(c.library.localSyncLinks, links) << c.name;
    }
}

TEST(LibraryCandidatesTest, ANewItemIsOfferedAndGetsAFreshLink)
{
    LibraryData library;
    library.words = { word(2, QStringLiteral("new"), QStringLiteral("New")) };
    const auto result = LibrarySync::candidates(library, kAccount);
    const SyncValue value = vocabulary(QStringLiteral("New"), QStringLiteral("new"));
    EXPECT_EQ(
        result.candidates, (std::vector<LibrarySyncCandidate> { { uuid(2), kAccount, std::nullopt, value, false } }));
    EXPECT_TRUE(result.leftOut.empty());
    EXPECT_EQ(library.localSyncLinks, (std::map<QUuid, LibrarySyncLink> { { uuid(2), linkOf(kAccount) } }));
}

TEST(LibraryCandidatesTest, ItemsLinkedElsewhereOrMarkedAreNotOfferedAndKeepTheirLinks)
{
    LibraryData library;
    library.words
        = { word(1, QStringLiteral("theirs")), word(2, QStringLiteral("kept")), word(3, QStringLiteral("removed")) };
    library.localSyncLinks.emplace(uuid(1), linkOf(kOther));
    LibrarySyncLink marked = linkOf(kAccount);
    marked.privacyMarker = keptMarker(2);
    library.localSyncLinks.emplace(uuid(2), marked);
    LibrarySyncLink removed = linkOf(kAccount);
    removed.removedFromDevice = true;
    library.localSyncLinks.emplace(uuid(3), removed);
    const auto links = library.localSyncLinks;
    EXPECT_TRUE(LibrarySync::candidates(library, kAccount).candidates.empty());
    EXPECT_EQ(library.localSyncLinks, links);
}

TEST(LibraryCandidatesTest, RemovalsComeFirstThenChangesInIdentifierOrder)
{
    const SyncValue gone = vocabulary(QStringLiteral("Gone"));
    const QUuid high("{f0000000-0000-4000-8000-000000000001}");
    const QUuid low("{0a000000-0000-4000-8000-000000000001}");
    LibraryData library;
    library.syncLearnedSpellings = { { low, QStringLiteral("Qt"), QStringLiteral("Qt") } };
    library.snippets = { snippet(5, QStringLiteral("sig")) };
    library.words = { { high, QStringLiteral("w"), QStringLiteral("W") } };
    const SyncRecord baseline5
        = active(5, 2, SyncValue(SyncValue::Snippet { QStringLiteral("sig"), QStringLiteral("old") }));
    library.localSyncLinks.emplace(uuid(5), linkOf(kAccount, baseline5));
    library.localSyncLinks.emplace(uuid(9), linkOf(kAccount, active(9, 2, gone)));
    library.localSyncLinks.emplace(uuid(8), linkOf(kAccount, active(8, 2, gone)));

    std::vector<std::pair<QUuid, bool>> order;
    for (const LibrarySyncCandidate& c : LibrarySync::candidates(library, kAccount).candidates)
        order.emplace_back(c.id, c.removed);
    EXPECT_EQ(order,
        (std::vector<std::pair<QUuid, bool>> {
            { uuid(8), true }, { uuid(9), true }, { uuid(5), false }, { low, false }, { high, false } }));
}

TEST(LibraryCandidatesTest, UnsyncableItemsAreLeftOutAndTheOthersOffered)
{
    LibraryData library;
    library.words = { word(1, QStringLiteral("new"), QStringLiteral("New")),
        word(3, QStringLiteral(""), QStringLiteral("Silent")), word(6, QStringLiteral("theirs"), QStringLiteral(" ")) };
    // 38 bytes of JSON around the text: 1,048,001 encoded bytes.
    const qsizetype overCap = 1'048'001 - 38;
    library.snippets = { snippet(2, QStringLiteral("sig"), textWithNul()),
        snippet(4, QStringLiteral("big"), QString(overCap, u'x')) };
    library.syncLearnedSpellings = { word(5, QStringLiteral("New York"), QStringLiteral("New York")) };
    LibrarySyncLink nulLink
        = linkOf(kAccount, active(2, 4, SyncValue(SyncValue::Snippet { QStringLiteral("sig"), QStringLiteral("ok") })));
    library.localSyncLinks.emplace(uuid(2), nulLink);
    library.localSyncLinks.emplace(uuid(6), linkOf(kOther));

    const auto result = LibrarySync::candidates(library, kAccount);
    EXPECT_EQ(result.candidates,
        (std::vector<LibrarySyncCandidate> {
            { uuid(1), kAccount, std::nullopt, vocabulary(QStringLiteral("New"), QStringLiteral("new")), false } }));
    EXPECT_EQ(result.leftOut, (std::vector { uuid(2), uuid(3), uuid(4), uuid(5), uuid(6) }));
    EXPECT_EQ(library.localSyncLinks,
        (std::map<QUuid, LibrarySyncLink> {
            { uuid(1), linkOf(kAccount) }, { uuid(2), nulLink }, { uuid(6), linkOf(kOther) } }));
}

TEST(LibraryCandidatesTest, AnAmbiguousLibraryFailsWholeAndIsLeftAsItWas)
{
    const std::vector<std::pair<const char*, std::function<void(LibraryData&)>>> faults {
        { "a shared identifier", [](LibraryData& l) { l.snippets.push_back(snippet(1, QStringLiteral("p"))); } },
        { "a baseline of another record",
            [](LibraryData& l) {
                l.localSyncLinks.emplace(uuid(3), linkOf(kAccount, active(4, 1, vocabulary(QStringLiteral("x")))));
            } },
    };
    const std::vector<std::string> failures { "sync.invalidRecord", "sync.corruptSnapshot" };
    for (std::size_t i = 0; i < faults.size(); ++i) {
        LibraryData library;
        library.words = { word(1, QStringLiteral("w")), word(2, QStringLiteral("new")) };
        faults[i].second(library);
        const auto links = library.localSyncLinks;
        EXPECT_EQ(failureOf([&] { LibrarySync::candidates(library, kAccount); }), failures[i]) << faults[i].first;
        EXPECT_EQ(library.localSyncLinks, links) << faults[i].first;
    }
}

} // namespace
