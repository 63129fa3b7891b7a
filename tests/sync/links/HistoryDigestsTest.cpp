/*
 * Pins down how captures and sync records become links that carry digests, and how those links are
 * then validated, listed for upload or deletion, and sorted. The expected digests are hashed here
 * from spelled-out text or from sorted JSON encodings and compared with what HistorySync returns.
 * The table tests start from an intact link or a listable edit and alter it in small steps, so a
 * wrong result points at one rule. Failures are compared as text, with "none" for a call that did
 * not fail.
 */
#include "sync/links/HistoryDigests.h"
#include "HistoryFixtures.h"
#include "sync/links/HistoryLinkChecks.h"
#include "sync/links/HistoryOrder.h"
#include "sync/links/HistoryPending.h"

#include <QCryptographicHash>

#include <limits>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

TEST(HistoryDigestsTest, ATombstoneHashesTheQuotedIdentifierRevisionAndState)
{
    // The hashed text is a JSON string, quotes included: 1 + 36 for the upper-case identifier + 10
    // for ":5:deleted" + 1 makes the 48 bytes asserted next. QUuid writes lower case by itself,
    // which would give another hash.
    QByteArray text = "\"" + uuid(3).toString(QUuid::WithoutBraces).toUpper().toLatin1() + ":5:deleted\"";
    ASSERT_EQ(text.size(), 48);
    const HistorySyncLink link
        = HistorySync::linkDigests(deleted(3, 5, dictation(QStringLiteral("x"))), kHistoryAccount);
    EXPECT_EQ(link.recordDigest, sha256Hex(text));
    EXPECT_EQ(link.state, HistorySyncLink::State::deleted);
    EXPECT_FALSE(link.valueDigest);
    EXPECT_EQ(HistorySync::linkDigests(purged(3, 5, SyncValue::Kind::dictation), kHistoryAccount).recordDigest,
        sha256Hex(text.replace("deleted", "purged")));
}

TEST(HistoryDigestsTest, AnActiveBaselineDigestsTheValueAndTheRecord)
{
    CaptureResult c = capture(1);
    c.originalText = QStringLiteral("raw/text");
    const SyncRecord record = syncedRecord(c, 4);
    const HistorySyncLink link = HistorySync::linkDigests(record, kHistoryAccount);
    // The value digest comes before the record digest in this initialiser. The value's JSON is
    // spelled out by hand, with keys in sorted order, the slash unescaped and the time 1 written
    // without a fraction. Comparing whole links also holds the remaining fields to false or empty.
    const HistorySyncLink expected { kHistoryAccount, 4, HistorySyncLink::State::active,
        sha256Hex(R"({"dictation":{"createdAt":1,"originalText":"raw/text","text":"text 1"}})"),
        sha256Hex(JsonWriter::writeOrThrow(record.toJson(), { .sortedKeys = true, .escapeSlashes = false })), false,
        std::nullopt, std::nullopt, std::nullopt, std::nullopt };
    EXPECT_EQ(link, expected);
    EXPECT_EQ(HistorySync::dictationDigest(c), *link.valueDigest);

    // None of these fields is part of the synced value, so setting them must not make an unchanged
    // dictation look edited. Only the text change further down may move the digest.
    c.cleanupState = QStringLiteral("pending");
    c.cleanupMilliseconds = 40;
    c.recognitionMilliseconds = 12;
    c.stopRequestedAt = 3;
    c.recognitionLocale = QStringLiteral("en-US");
    EXPECT_EQ(HistorySync::dictationDigest(c), *link.valueDigest);
    c.text = QStringLiteral("edited");
    EXPECT_NE(HistorySync::dictationDigest(c), *link.valueDigest);
}

// The digests are written without building the JSON trees; the trees' sorted encodings are
// what they must hash, whatever the text, time and revision.
TEST(HistoryDigestsTest, DigestsHashTheSortedEncodingsOfValueAndRecord)
{
    struct Case {
        const char* name;
        QString text;
        std::optional<QString> originalText;
        double createdAt;
        qint64 revision;
    };
    // U+D83D is a high surrogate with no partner, which is not valid UTF-16 and has no UTF-8
    // encoding. Whatever the JSON writer makes of it, the digest written without a tree has to
    // come out the same.
    const QString unpaired = QStringLiteral("half ") + QChar(0xD83D) + QStringLiteral(" a pair");
    // The cases aim at places where direct writing can part from the tree: a first text that is
    // absent or present but empty, control characters, exponents, negative zero and the largest
    // finite double. A double cannot hold every integer above 2^53, so a revision of
    // 9223372036854775807 sent through one would come out as 9223372036854775808 and change the
    // hash.
    const std::vector<Case> cases {
        { "plain", QStringLiteral("text 1"), QStringLiteral("text one"), 1, 1 },
        { "no first text", QStringLiteral("only text"), std::nullopt, 700000000.25, 2 },
        { "empty first text", QStringLiteral("t"), QString(), 0, 3 },
        { "escapes and slashes", QStringLiteral("a/b \"q\" \\ \n\ttab\x01"), QStringLiteral("</x>"), -1.5, 9 },
        { "beyond ASCII", QStringLiteral("Grüße 日本 🎉"), QStringLiteral("é"), 1e-7, 1LL << 53 },
        { "unpaired surrogate", unpaired, unpaired, -0.0, std::numeric_limits<qint64>::max() },
        { "large time", QStringLiteral("x"), std::nullopt, 1.7976931348623157e308, 5 },
    };
    const auto sorted = [](const Json& json) {
        return sha256Hex(JsonWriter::writeOrThrow(json, { .sortedKeys = true, .escapeSlashes = false }));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureResult local = capture(1);
        local.text = c.text;
        local.originalText = c.originalText;
        local.createdAt = c.createdAt;
        const SyncValue value = HistorySync::dictationValue(local);
        const SyncRecord record { local.id, SyncValue::Kind::dictation, c.revision, SyncRecord::Active { value } };
        const HistorySyncLink link = HistorySync::linkDigests(record, kHistoryAccount);
        EXPECT_EQ(link.valueDigest, sorted(value.toJson()));
        EXPECT_EQ(link.recordDigest, sorted(record.toJson()));
        EXPECT_EQ(HistorySync::dictationDigest(local), sorted(value.toJson()));
    }
}

TEST(HistoryDigestsTest, ASnapshotOfNothingIsTheEmptyObjectAndLeavesTheOriginToItsOwnKey)
{
    EXPECT_EQ(HistorySync::observed(nullptr, nullptr), Json::object());
    const CaptureResult c = capture(1);
    const HistorySyncLink link = syncedLink(c);
    const Json snapshot = HistorySync::provenance(c, link);
    // The origin is kept out of the capture object and stored under "origin" beside it, and that
    // key is absent altogether when the capture has none.
    EXPECT_FALSE(snapshot["capture"].contains("localSyncOrigin"));
    EXPECT_EQ(snapshot["origin"], c.localSyncOrigin->toJson());
    EXPECT_EQ(HistorySync::observed(&c, &link), snapshot);
    EXPECT_FALSE(HistorySync::provenance(capture(2, std::nullopt), link).contains("origin"));
}

TEST(HistoryDigestsTest, DigestTextIsSixtyFourLowerCaseHexDigits)
{
    // The digit check says nothing about length, so an empty string and sixteen good digits both
    // pass it; isDigestText is what also rejects 63 good digits.
    EXPECT_FALSE(containsNonLowercaseHexDigit(QString()));
    EXPECT_FALSE(containsNonLowercaseHexDigit(QStringLiteral("0123456789abcdef")));
    EXPECT_TRUE(containsNonLowercaseHexDigit(QStringLiteral("abcA")));
    EXPECT_TRUE(containsNonLowercaseHexDigit(QStringLiteral("ab\u00e9")));
    // Each unit just outside the two ranges, and units whose low byte lies inside them.
    for (const char16_t unit :
        { u'/', u':', u'`', u'g', u'A', u'F', char16_t(0x130), char16_t(0x166), char16_t(0xD861), char16_t(0xFF39) }) {
        SCOPED_TRACE(int(unit));
        // The unit sits between good digits, so the check has to look past the start. U+0130 cut
        // to its low byte is 0x30, the digit "0", and U+D861 becomes 0x61, the letter "a"; a check
        // that narrowed units to bytes would let both through.
        EXPECT_TRUE(containsNonLowercaseHexDigit(QStringLiteral("0a") + QChar(unit) + QStringLiteral("f9")));
    }
    EXPECT_TRUE(isDigestText(QString(64, u'a')));
    EXPECT_FALSE(isDigestText(QString(63, u'a')));
}

TEST(HistoryLinkChecksTest, DamagedLinksAndDuplicateCapturesAreRefused)
{
    const CaptureResult c = capture(1);
    const HistorySyncLink good = syncedLink(c);
    // The tombstone stands at revision 2 so that deletedMarker(1, 2) agrees with it in record,
    // revision and account; the two refused marker cases then get the record or the account wrong.
    const HistorySyncLink tombstone = HistorySync::linkDigests(deleted(1, 2, dictationOf(c)), kHistoryAccount);
    struct Case {
        const char* name;
        std::function<void(LibraryData&)> damage;
        std::string failure;
    };
    // The link is captured by value because the returned function runs later, in the loop, when
    // this parameter is gone.
    const auto setLink = [](HistorySyncLink link) {
        return [link](LibraryData& library) { library.localHistorySyncLinks[uuid(1)] = link; };
    };
    const auto changed = [&](const HistorySyncLink& from, auto&& change) {
        HistorySyncLink link = from;
        change(link);
        return link;
    };
    // In the digest cases, index 63 is the last of the 64 digits, so a scan that stops early would
    // miss the damage there. chop(1) leaves 63 characters that are all valid digits, so only the
    // length can give it away.
    const std::vector<Case> cases {
        { "intact", [](LibraryData&) {}, "none" },
        { "a link without a capture",
            [&](LibraryData& l) { l.localHistorySyncLinks[uuid(2)] = syncedLink(capture(2)); }, "none" },
        { "an intact tombstone", setLink(tombstone), "none" },
        { "two captures with one identifier, no links",
            [&](LibraryData& l) {
                // Clearing the links leaves the repeated identifier as the sole cause of the
                // refusal, which shows that captures are checked even when nothing is linked.
                l.localHistorySyncLinks.clear();
                l.history.push_back(capture(1));
            },
            "sync.invalidRecord" },
        { "revision 0", setLink(changed(good, [](auto& k) { k.revision = 0; })), "sync.corruptSnapshot" },
        { "an upper-case digit in the record digest",
            setLink(changed(good, [](auto& k) { k.recordDigest[10] = u'A'; })), "sync.corruptSnapshot" },
        { "an upper-case digit in the value digest",
            setLink(changed(good, [](auto& k) { (*k.valueDigest)[63] = u'A'; })), "sync.corruptSnapshot" },
        { "a short record digest", setLink(changed(good, [](auto& k) { k.recordDigest.chop(1); })),
            "sync.corruptSnapshot" },
        { "active without a value digest", setLink(changed(good, [](auto& k) { k.valueDigest.reset(); })),
            "sync.corruptSnapshot" },
        { "deleted with a value digest",
            setLink(changed(tombstone, [&](auto& k) { k.valueDigest = good.valueDigest; })), "sync.corruptSnapshot" },
        { "a marker of another record",
            setLink(changed(tombstone, [](auto& k) { k.privacyMarker = deletedMarker(2, 2); })),
            "sync.corruptSnapshot" },
        { "a marker of another account",
            setLink(changed(tombstone, [](auto& k) { k.privacyMarker = deletedMarker(1, 2, uuid(5)); })),
            "sync.corruptSnapshot" },
        { "an intact marker", setLink(changed(tombstone, [](auto& k) { k.privacyMarker = deletedMarker(1, 2); })),
            "none" },
    };
    for (const Case& test : cases) {
        LibraryData library;
        library.history = { c };
        library.localHistorySyncLinks[c.id] = good;
        test.damage(library);
        const LibraryData before = library;
        EXPECT_EQ(failureOf([&] { HistorySync::validateLinks(library); }), test.failure) << test.name;
        EXPECT_EQ(library, before) << test.name;
    }
}

TEST(HistoryPendingTest, OnlyRealEditsOfTheLinkedAccountAreListed)
{
    struct Case {
        const char* name;
        std::function<void(CaptureResult&, HistorySyncLink&)> change;
        bool listed;
    };
    // Every case starts from an edit that would be listed and alters at most one thing, so a false
    // result names the condition that blocks it. A missing cleanup state does not block, whereas
    // "pending" does.
    const std::vector<Case> cases {
        { "an edit", [](CaptureResult&, HistorySyncLink&) {}, true },
        { "an edit never marked", [](CaptureResult&, HistorySyncLink& k) { k.sendEdit.reset(); }, false },
        { "empty text", [](CaptureResult& c, HistorySyncLink&) { c.text = QString(); }, false },
        { "only spaces and newlines", [](CaptureResult& c, HistorySyncLink&) { c.text = QStringLiteral(" \n\t "); },
            false },
        { "an undone edit", [](CaptureResult& c, HistorySyncLink&) { c.text = QStringLiteral("text 1"); }, false },
        { "no origin", [](CaptureResult& c, HistorySyncLink&) { c.localSyncOrigin.reset(); }, false },
        { "another account's origin", [](CaptureResult& c, HistorySyncLink&) { c.localSyncOrigin = originOf(uuid(5)); },
            false },
        { "cleanup pending", [](CaptureResult& c, HistorySyncLink&) { c.cleanupState = QStringLiteral("pending"); },
            false },
        { "no cleanup state", [](CaptureResult& c, HistorySyncLink&) { c.cleanupState.reset(); }, true },
        { "a marker", [](CaptureResult&, HistorySyncLink& k) { k.privacyMarker = deletedMarker(1, 1); }, false },
        { "to delete everywhere", [](CaptureResult&, HistorySyncLink& k) { k.deleteEverywhere = true; }, false },
        { "removed from the device", [](CaptureResult&, HistorySyncLink& k) { k.removedFromDevice = true; }, false },
    };
    for (const Case& test : cases) {
        CaptureResult c = capture(1);
        // The link is made before the text changes, so its digest still covers "text 1". That is
        // why "edited" counts as a real edit, while the case that puts "text 1" back counts as
        // none although sendEdit is set.
        HistorySyncLink link = syncedLink(c, 3);
        c.text = QStringLiteral("edited");
        link.sendEdit = true;
        test.change(c, link);
        LibraryData library;
        library.history = { c };
        library.localHistorySyncLinks[c.id] = link;
        const auto uploads = HistorySync::pendingUploads(library);
        ASSERT_EQ(uploads.size(), test.listed ? 1u : 0u) << test.name;
        if (test.listed) {
            EXPECT_EQ(uploads[0].capture, c);
            EXPECT_EQ(uploads[0].accountID, kHistoryAccount);
            EXPECT_EQ(uploads[0].revision, 3);
        }
    }
}

TEST(HistoryPendingTest, EditsAndDeletionsAreListedByIdentifierText)
{
    LibraryData library;
    // Newest first in the history; 0x0a sorts after 0x09 as "A" after "9".
    for (int id : { 10, 9, 11 }) {
        CaptureResult c = capture(id);
        // 10 in base 16 is "a", which gives a0000000-0000-4000-8000-000000000000, and 9 gives the
        // same with a leading "9". The link has to be made after this, so that it belongs to the
        // new identifier.
        c.id = QUuid(QString::number(id, 16) + QStringLiteral("0000000-0000-4000-8000-000000000000"));
        HistorySyncLink link = syncedLink(c);
        c.text = QStringLiteral("edited");
        link.sendEdit = true;
        library.history.push_back(c);
        library.localHistorySyncLinks[c.id] = link;
    }
    std::vector<QString> order;
    for (const auto& upload : HistorySync::pendingUploads(library))
        order.push_back(upload.capture.id.toString(QUuid::WithoutBraces).toUpper().left(1));
    EXPECT_EQ(order, (std::vector<QString> { "9", "A", "B" }));

    LibraryData removals;
    removals.history = { capture(1) };
    const auto flagged = [](const HistorySyncLink& from) {
        HistorySyncLink link = from;
        link.deleteEverywhere = true;
        return link;
    };
    // Two of these five links are expected: 1 is left out because its capture is still in the
    // history, 4 because it is already a tombstone and 5 because it is not flagged. 3 is listed
    // although it belongs to another account, so each deletion has to carry its own accountID.
    removals.localHistorySyncLinks[uuid(1)] = flagged(syncedLink(capture(1)));
    removals.localHistorySyncLinks[uuid(3)] = flagged(syncedLink(capture(3), 1, uuid(5)));
    removals.localHistorySyncLinks[uuid(2)] = flagged(syncedLink(capture(2)));
    removals.localHistorySyncLinks[uuid(4)]
        = flagged(HistorySync::linkDigests(deleted(4, 2, dictationOf(capture(4))), kHistoryAccount));
    removals.localHistorySyncLinks[uuid(5)] = syncedLink(capture(5));
    const auto deletions = HistorySync::pendingEverywhereDeletions(removals);
    ASSERT_EQ(deletions.size(), 2u);
    EXPECT_EQ(deletions[0].recordID, uuid(2));
    EXPECT_EQ(deletions[0].accountID, kHistoryAccount);
    EXPECT_EQ(deletions[1].recordID, uuid(3));
    EXPECT_EQ(deletions[1].accountID, uuid(5));
}

TEST(HistoryOrderTest, NewestFirstThenIdentifierText)
{
    // Captures 2 and 4 are moved to time 3, which capture 3 already has, so these three tie and
    // fall back to identifier order 2, 3, 4. Capture 1, at time 1, is the oldest and goes last.
    std::vector<CaptureResult> history { capture(1), capture(3), capture(2), capture(4) };
    history[2].createdAt = 3;
    history[3].createdAt = 3;
    HistorySync::sortNewestFirst(history);
    std::vector<QUuid> ids;
    for (const auto& c : history)
        ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<QUuid> { uuid(2), uuid(3), uuid(4), uuid(1) }));
}

} // namespace
