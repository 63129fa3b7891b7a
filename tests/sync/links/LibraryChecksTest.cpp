#include "sync/links/LibraryChecks.h"
#include "LinksFixtures.h"
#include "runtime/JsonWriter.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

const QUuid kAccount = uuid(100);

SyncValue snippetValue(const QString& phrase, const QString& text)
{
    return SyncValue(SyncValue::Snippet { phrase, text });
}

SyncValue spelling(const QString& written)
{
    return SyncValue(SyncValue::LearnedSpelling { written });
}

TEST(LibraryChecksTest, ALibraryValueIsCheckedByItsKind)
{
    struct Case {
        const char* name;
        SyncValue value;
        std::string failure;
    };
    const std::vector<Case> cases {
        { "a word", vocabulary(QStringLiteral("Written"), QStringLiteral("heard")), "none" },
        { "a word heard as spaces", vocabulary(QStringLiteral("Written"), QStringLiteral("   ")),
            "library.emptyFields" },
        { "a word written as a newline", vocabulary(QStringLiteral("\n"), QStringLiteral("heard")),
            "library.emptyFields" },
        { "a snippet with a blank text", snippetValue(QStringLiteral("sig"), QStringLiteral(" \t")),
            "library.emptyFields" },
        { "a snippet with a NUL", snippetValue(QStringLiteral("sig"), textWithNul()), "http.invalidRequest" },
        { "a spelling", spelling(QStringLiteral("GitHub")), "none" },
        { "a spelling of one letter", spelling(QStringLiteral("Q")), "sync.invalidRecord" },
        { "a spelling of two words", spelling(QStringLiteral("New York")), "sync.invalidRecord" },
        { "a blank spelling", spelling(QStringLiteral("  ")), "sync.invalidRecord" },
        { "a spelling with a typographic apostrophe", spelling(QStringLiteral("O\u2019Brien")), "none" },
        { "a writing preference", SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::notes }), "none" },
        { "a dictation", dictation(QStringLiteral("hello")), "sync.invalidRecord" },
        { "an emoji record", emoji({ QStringLiteral("x") }), "sync.invalidRecord" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { LibrarySync::validateLibraryValue(c.value); }), c.failure) << c.name;
}

TEST(LibraryChecksTest, ASnippetOverTheEncodedCapIsRefused)
{
    const auto encodedSize = [](const QString& text) {
        return JsonWriter::writeOrThrow(snippetValue(QStringLiteral("p"), text).toJson(), { .escapeSlashes = false })
            .size();
    };
    const qsizetype room = 1'048'000 - encodedSize(QString());
    EXPECT_EQ(
        failureOf([&] { LibrarySync::validateLibraryValue(snippetValue(QStringLiteral("p"), QString(room, u'x'))); }),
        "none");
    EXPECT_EQ(failureOf([&] {
        LibrarySync::validateLibraryValue(snippetValue(QStringLiteral("p"), QString(room + 1, u'x')));
    }),
        "http.invalidRequest");
}

PrivacyMarker markerOf(int record, SyncPrivacyReceipt::Status status, const QUuid& account = kAccount)
{
    return { uuid(90), { account, uuid(record), status, 4, std::nullopt }, true };
}

TEST(LibraryChecksTest, LinksMustAgreeWithTheirIdentifierAndTheirItem)
{
    using S = SyncPrivacyReceipt::Status;
    const SyncValue wordValue = vocabulary(QStringLiteral("w"));
    const SyncValue writing = SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::email });
    struct Case {
        const char* name;
        int record;
        LibrarySyncLink link;
        std::string failure;
    };
    const auto withMarker = [](LibrarySyncLink link, PrivacyMarker marker) {
        link.privacyMarker = marker;
        return link;
    };
    const std::vector<Case> cases {
        { "a bare link", 1, linkOf(kAccount), "none" },
        { "the item's own baseline", 1, linkOf(kAccount, active(1, 2, wordValue)), "none" },
        { "a baseline with no item", 7, linkOf(kAccount, deleted(7, 2, wordValue)), "none" },
        { "a baseline of another record", 1, linkOf(kAccount, active(2, 2, wordValue)), "sync.corruptSnapshot" },
        { "a writing baseline", 7, linkOf(kAccount, active(7, 2, writing)), "sync.corruptSnapshot" },
        { "a dictation baseline", 7, linkOf(kAccount, active(7, 2, dictation(QStringLiteral("d")))),
            "sync.corruptSnapshot" },
        { "an emoji baseline", 7, linkOf(kAccount, purged(7, 2, SyncValue::Kind::emoji)), "sync.corruptSnapshot" },
        { "a snippet baseline of a word", 1,
            linkOf(kAccount, active(1, 2, snippetValue(QStringLiteral("p"), QStringLiteral("t")))),
            "sync.corruptSnapshot" },
        { "a baseline failing its own check", 1, linkOf(kAccount, active(1, 0, wordValue)), "sync.invalidRevision" },
        { "a kept marker", 1, withMarker(linkOf(kAccount), markerOf(1, S::deleted)), "none" },
        { "a marker of another record", 1, withMarker(linkOf(kAccount), markerOf(2, S::deleted)),
            "sync.corruptSnapshot" },
        { "a marker of another account", 1, withMarker(linkOf(kAccount), markerOf(1, S::purged, uuid(101))),
            "sync.corruptSnapshot" },
        { "a conflict marker", 1, withMarker(linkOf(kAccount), markerOf(1, S::conflict)), "sync.corruptSnapshot" },
    };
    for (const Case& c : cases) {
        LibraryData library;
        library.words = { word(1, QStringLiteral("w")) };
        library.localSyncLinks.emplace(uuid(c.record), c.link);
        EXPECT_EQ(failureOf([&] { LibrarySync::validateLinks(library); }), c.failure) << c.name;
    }
}

TEST(LibraryChecksTest, ASharedIdentifierFailsTheLinkCheck)
{
    LibraryData library;
    library.words = { word(1, QStringLiteral("w")) };
    library.snippets = { snippet(1, QStringLiteral("p")) };
    EXPECT_EQ(failureOf([&] { LibrarySync::validateLinks(library); }), "sync.invalidRecord");
}

} // namespace
