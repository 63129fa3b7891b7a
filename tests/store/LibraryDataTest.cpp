/*
 * Checks how the library document is read from and written to JSON, and how notes are saved into
 * it. One fully filled library serves most tests: it is encoded, damaged or extended, then decoded
 * again and compared. The PrivateStorage flag decides on both the reading and the writing side
 * whether sync bookkeeping takes part. Decoding is all or nothing, so one bad entry throws
 * JsonDecodingError for the whole document. The final table pins the sentences users see for
 * library errors.
 */
#include "store/LibraryData.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "store/LibraryError.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace cantomelle;

namespace {

// Spliced into each place in the full document that names an account, so the links and the
// dictation's origin agree.
constexpr const char* kAccount = "1B4E28BA-2FA1-11D2-883F-0016D3CCA427";

Json parsed(const std::string& text)
{
    return Json::parse(text);
}

// Dereferences the parse result without a check, so pass only well-formed UUID literals.
QUuid uuid(const char* text)
{
    return *parseUuid(QString::fromLatin1(text));
}

// Every field filled, sync bookkeeping included.
LibraryData fullLibrary()
{
    // The ids tie the parts together: the word, its claim, its sync link and the link's baseline
    // share one id, and the dictation shares another with its history link. Change them together.
    // The text is joined from raw strings, and the leading std::string makes the + operators work
    // on what would otherwise be plain literals.
    const Json doc = parsed(std::string(R"({
      "history":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"Hi","createdAt":5,"recordingSeconds":2.5,
                  "localSyncOrigin":{"accountID":")")
        + kAccount + R"(","consentID":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","source":"newDictation"}}],
      "words":[{"id":"A3BB189E-8BF9-3888-9912-ACE4E6543002","spoken":"open ai","written":"OpenAI"}],
      "snippets":[{"id":"C56A4180-65AA-42EC-A945-5FD21DEC0538","phrase":"sig","text":"Best, Ada"}],
      "scratchpad":"draft",
      "notes":[{"id":"E4EAAAF2-D142-11E1-B3E4-080027620CDD","title":"T","body":"B","createdAt":1,"updatedAt":2}],
      "preferredWordClaims":{"A3BB189E-8BF9-3888-9912-ACE4E6543002":12.5},
      "localSyncLinks":{"A3BB189E-8BF9-3888-9912-ACE4E6543002":{"accountID":")"
        + kAccount + R"(",
          "baseline":{"id":"A3BB189E-8BF9-3888-9912-ACE4E6543002","kind":"vocabulary","revision":2,
                      "state":{"active":{"_0":{"vocabulary":{"spoken":"open ai","written":"OpenAI"}}}}},
          "removedFromDevice":false}},
      "localHistorySyncLinks":{"0F8FAD5B-D9CB-469F-A165-70867728950E":{"accountID":")"
        + kAccount + R"(",
          "revision":1,"state":"active","valueDigest":")"
        + std::string(64, 'a') + R"(","recordDigest":")" + std::string(64, 'b')
        + R"(","removedFromDevice":false,"sendEdit":true}}
    })");
    // Must be read with the flag on, or the links and the dictation's origin would be dropped and
    // the sync tests would compare nothing.
    return LibraryData::fromJson(JsonValue(doc), PrivateStorage::on);
}

TEST(LibraryDataTest, AMinimalDocumentHasNoNotesClaimsOrLinks)
{
    const LibraryData data = LibraryData::fromJson(
        JsonValue(parsed(R"({"history":[],"words":[],"snippets":[],"scratchpad":""})")), PrivateStorage::on);
    EXPECT_TRUE(data.notes.empty());
    EXPECT_TRUE(data.preferredWordClaims.empty());
    EXPECT_TRUE(data.localSyncLinks.empty());
    EXPECT_TRUE(data.localHistorySyncLinks.empty());
    // Written with the flag off, so the two link maps do not appear. Notes and claims do, although
    // the input had neither key.
    EXPECT_EQ(data.toJson(PrivateStorage::off),
        parsed(R"({"history":[],"words":[],"snippets":[],"scratchpad":"","notes":[],"preferredWordClaims":{}})"))
        << "empty lists and maps are written, not left out";
}

TEST(LibraryDataTest, TheFlaggedFileKeepsAllSyncBookkeeping)
{
    const LibraryData data = fullLibrary();
    // The sizes are checked first because a round trip of empty maps would also compare equal and
    // prove nothing.
    ASSERT_EQ(data.localSyncLinks.size(), 1u);
    ASSERT_EQ(data.localHistorySyncLinks.size(), 1u);
    ASSERT_TRUE(data.history.front().localSyncOrigin);
    EXPECT_EQ(LibraryData::fromJson(JsonValue(data.toJson(PrivateStorage::on)), PrivateStorage::on), data);
}

TEST(LibraryDataTest, ManySyncLinksAreWrittenOnceEachInIdentifierOrder)
{
    LibraryData data = fullLibrary();
    // Taken by value, so the inserts below cannot affect it. The copies keep the baseline id of
    // the original entry although their map keys differ, and still decode: the decoder does not
    // require the two to match.
    const LibrarySyncLink link = data.localSyncLinks.begin()->second;
    for (int n = 0; n < 40; ++n)
        data.localSyncLinks.emplace(QUuid::createUuid(), link);
    const Json written = data.toJson(PrivateStorage::on);
    std::vector<std::string> keys;
    for (const auto& [key, value] : written["localSyncLinks"].items())
        keys.push_back(key);
    // The expected order is the order in which the map itself is walked. Comparing the complete
    // lists catches a missing or repeated key as well as a wrong order, for 41 links in all.
    std::vector<std::string> expected;
    for (const auto& [id, value] : data.localSyncLinks)
        expected.push_back(uuidString(id).toStdString());
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(LibraryData::fromJson(JsonValue(written), PrivateStorage::on), data);
}

TEST(LibraryDataTest, WithoutTheFlagNoSyncBookkeepingIsWrittenOrRead)
{
    const LibraryData data = fullLibrary();
    const Json shared = data.toJson(PrivateStorage::off);
    EXPECT_FALSE(shared.contains("localSyncLinks"));
    EXPECT_FALSE(shared.contains("localHistorySyncLinks"));
    EXPECT_FALSE(shared["history"][0].contains("localSyncOrigin"));

    // Written with the bookkeeping and read without it, so this shows that the reader ignores the
    // keys and not just that the writer omits them.
    const LibraryData readShared
        = LibraryData::fromJson(JsonValue(data.toJson(PrivateStorage::on)), PrivateStorage::off);
    EXPECT_TRUE(readShared.localSyncLinks.empty());
    EXPECT_TRUE(readShared.localHistorySyncLinks.empty());
    EXPECT_FALSE(readShared.history.front().localSyncOrigin);
    // Claims are ordinary library data and survive with either setting of the flag.
    EXPECT_EQ(readShared.preferredWordClaims, data.preferredWordClaims);
    // Equality takes the links into account, so a library stripped of them differs from the full
    // one.
    EXPECT_FALSE(readShared == data);

    // A backup holding damaged bookkeeping still restores: it is never looked at.
    Json damaged = shared;
    damaged["localSyncLinks"] = "garbage";
    EXPECT_NO_THROW(LibraryData::fromJson(JsonValue(damaged), PrivateStorage::off));
    // The same document fails with the flag on, which proves that the damage would be noticed if
    // the key were read.
    EXPECT_THROW(LibraryData::fromJson(JsonValue(damaged), PrivateStorage::on), JsonDecodingError);
}

TEST(LibraryDataTest, TheEncodedFileIsTheDocumentWrittenCompact)
{
    const LibraryData data = fullLibrary();
    // encode() and toJson() followed by JsonWriter must give identical bytes. A field added to one
    // path but not the other, or in another order, fails here.
    for (PrivateStorage flag : { PrivateStorage::on, PrivateStorage::off })
        EXPECT_EQ(data.encode(flag).value(), JsonWriter::write(data.toJson(flag)).value());
    const LibraryData empty;
    EXPECT_EQ(empty.encode(PrivateStorage::off).value(),
        QByteArray(R"({"history":[],"words":[],"snippets":[],"scratchpad":"","notes":[],"preferredWordClaims":{}})"));

    LibraryData broken = data;
    // JSON has no way to write infinity. encode() reports this through its result instead of
    // throwing, so callers must test ok() before taking the value.
    broken.history.edit(0).recordingSeconds = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(broken.encode(PrivateStorage::on).ok());
}

TEST(LibraryDataTest, TheEncodedFileDecodesBackFromItsBytes)
{
    const LibraryData data = fullLibrary();
    // Decodes from the bytes through JsonDocument, while the tests above hand over an already
    // parsed Json value. Both sources must give the same library.
    const auto document = JsonDocument::parse(data.encode(PrivateStorage::on).value());
    ASSERT_TRUE(document);
    EXPECT_EQ(LibraryData::fromJson(document->root(), PrivateStorage::on), data);
}

// A syntax error is thrown as std::runtime_error, so a mistyped test document cannot pass for the
// JsonDecodingError that the tests below expect.
LibraryData decodedText(const std::string& text)
{
    const auto document = JsonDocument::parse(QByteArray::fromStdString(text));
    if (!document)
        throw std::runtime_error(document.error().message.toStdString());
    return LibraryData::fromJson(document->root(), PrivateStorage::on);
}

TEST(LibraryDataTest, ARepeatedKeyCountsWithItsLastValue)
{
    // The first history entry and the first claim value are both invalid. The document still
    // decodes because a later value for the same key replaces them, so a reader must not reject a
    // value before it knows that no repeat follows.
    const std::string lists = R"({"history":[{"id":"bad"}],"words":[],"snippets":[],"scratchpad":"a",)";
    const std::string claims = R"("preferredWordClaims":{"A3BB189E-8BF9-3888-9912-ACE4E6543002":"soon",)"
                               R"("A3BB189E-8BF9-3888-9912-ACE4E6543002":12.5},)";
    const LibraryData data = decodedText(lists + claims + R"("history":[],"scratchpad":"b"})");
    EXPECT_TRUE(data.history.empty());
    EXPECT_EQ(data.scratchpad, QStringLiteral("b"));
    EXPECT_EQ(data.preferredWordClaims.at(uuid("A3BB189E-8BF9-3888-9912-ACE4E6543002")), 12.5);

    // The rule also works the other way: a good first value does not rescue a bad last one,
    // neither at the top level here nor inside the claims map below.
    EXPECT_THROW(decodedText(R"({"history":[],"words":[],"snippets":[],"scratchpad":"a","scratchpad":null})"),
        JsonDecodingError);
    EXPECT_THROW(
        decodedText(R"({"history":[],"words":[],"snippets":[],"scratchpad":"a","preferredWordClaims":)"
                    R"({"A3BB189E-8BF9-3888-9912-ACE4E6543002":1,"A3BB189E-8BF9-3888-9912-ACE4E6543002":"x"}})"),
        JsonDecodingError);
}

TEST(LibraryDataTest, LearnedSpellingsInMemoryAreNeverWritten)
{
    LibraryData a = fullLibrary();
    LibraryData b = a;
    // This list takes part in equality but not in the JSON. Two libraries may thus differ and
    // still produce the same file, and the list is empty after reading it back.
    b.syncLearnedSpellings.push_back(WordEntry { QUuid::createUuid(), QStringLiteral("Zoë"), QStringLiteral("Zoë") });
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.toJson(PrivateStorage::on), b.toJson(PrivateStorage::on));
    EXPECT_TRUE(LibraryData::fromJson(JsonValue(b.toJson(PrivateStorage::on)), PrivateStorage::on)
                    .syncLearnedSpellings.empty());
}

struct Refusal {
    const char* name;
    const char* patch; // merged into the full document
    // Null when the patch alone is enough. A patch can set a key to null but cannot take it away,
    // which is a separate case.
    const char* removed = nullptr;
};

class LibraryDataRefusals : public ::testing::TestWithParam<Refusal> { };

TEST_P(LibraryDataRefusals, FailTheWholeDocument)
{
    // Starts from a document that decodes, so the patch or the removed key is the only cause of
    // the failure.
    Json doc = fullLibrary().toJson(PrivateStorage::on);
    // Replaces top-level values whole and does not merge into them: a patch with one word leaves
    // exactly that word in the list.
    doc.update(parsed(GetParam().patch));
    if (GetParam().removed)
        doc.erase(GetParam().removed);
    EXPECT_THROW(LibraryData::fromJson(JsonValue(doc), PrivateStorage::on), JsonDecodingError);
}

// Missing and null are tried separately for required keys, and both must fail. Nested faults, such
// as one bad id in the history or a claim key that is not a UUID, fail the whole document too
// instead of dropping the entry.
INSTANTIATE_TEST_SUITE_P(Cases, LibraryDataRefusals,
    ::testing::Values(Refusal { "missingScratchpad", "{}", "scratchpad" },
        Refusal { "missingHistory", "{}", "history" }, Refusal { "missingWords", "{}", "words" },
        Refusal { "missingSnippets", "{}", "snippets" }, Refusal { "nullScratchpad", R"({"scratchpad":null})" },
        Refusal { "nullWords", R"({"words":null})" }, Refusal { "historyNotAList", R"({"history":{}})" },
        Refusal {
            "oneBadDictation", R"({"history":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"a","createdAt":1},
                                                   {"id":"bad","text":"b","createdAt":2}]})" },
        Refusal { "wordWithoutWritten", R"({"words":[{"id":"A3BB189E-8BF9-3888-9912-ACE4E6543002","spoken":"a"}]})" },
        Refusal { "snippetPhraseNotText",
            R"({"snippets":[{"id":"C56A4180-65AA-42EC-A945-5FD21DEC0538","phrase":1,"text":"t"}]})" },
        Refusal { "noteWithoutTitle",
            R"({"notes":[{"id":"E4EAAAF2-D142-11E1-B3E4-080027620CDD","body":"B","createdAt":1,"updatedAt":2}]})" },
        Refusal { "claimKeyNotAUuid", R"({"preferredWordClaims":{"word":1}})" },
        Refusal { "claimNotADate", R"({"preferredWordClaims":{"A3BB189E-8BF9-3888-9912-ACE4E6543002":"soon"}})" },
        Refusal { "linkWithoutRemovedFlag",
            R"({"localSyncLinks":{"A3BB189E-8BF9-3888-9912-ACE4E6543002":{"accountID":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427"}}})" },
        Refusal { "historyLinkWithUnknownState",
            R"({"localHistorySyncLinks":{"0F8FAD5B-D9CB-469F-A165-70867728950E":{"accountID":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427",
                    "revision":1,"state":"Active","recordDigest":"x","removedFromDevice":false}}})" }),
    [](const auto& info) { return std::string(info.param.name); });

// Long histories are decoded on several threads: order and the reported failure stay those
// of decoding one entry after the other.
TEST(LibraryDataTest, ALongHistoryKeepsItsOrderAndNamesItsFirstBadEntry)
{
    Json doc = parsed(R"({"history":[],"words":[],"snippets":[],"scratchpad":""})");
    // Must stay large enough for the threaded path, and above 4,200 for the entry that is damaged
    // further down.
    constexpr int kCount = 5'000;
    for (int i = 0; i < kCount; ++i) {
        Json capture = Json::object();
        capture["id"] = uuidString(QUuid::createUuid()).toStdString();
        // The text is the entry's index, so a block of entries put back in the wrong place shows
        // up as a mismatch at its first position.
        capture["text"] = std::to_string(i);
        capture["createdAt"] = double(i);
        doc["history"].push_back(capture);
    }
    const LibraryData data = LibraryData::fromJson(JsonValue(doc), PrivateStorage::on);
    ASSERT_EQ(data.history.size(), std::size_t(kCount));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(data.history[std::size_t(i)].text, QString::number(i));

    // Two bad entries far apart. The one at 4,200 may well be met first when blocks run side by
    // side, but the error must name 2,100, the first in list order.
    doc["history"][4'200]["createdAt"] = "late";
    doc["history"][2'100]["id"] = "bad";
    try {
        LibraryData::fromJson(JsonValue(doc), PrivateStorage::on);
        FAIL() << "a bad entry was accepted";
    } catch (const JsonDecodingError& e) {
        // The key is the full path with the index in the whole list, not the index inside one
        // thread's share.
        EXPECT_EQ(e.key(), QStringLiteral("history[2100].id"));
    }
}

// Unlike history, words, snippets and scratchpad, which refuse null, these two may be absent or
// null, and both cases read as empty.
TEST(LibraryDataTest, NullNotesAndClaimsReadAsEmpty)
{
    const LibraryData data = LibraryData::fromJson(
        JsonValue(parsed(
            R"({"history":[],"words":[],"snippets":[],"scratchpad":"","notes":null,"preferredWordClaims":null})")),
        PrivateStorage::off);
    EXPECT_TRUE(data.notes.empty());
    EXPECT_TRUE(data.preferredWordClaims.empty());
}

// Sets both times to createdAt and leaves thoughts at its default. saveNote() takes the update
// time as its own argument, so the value given here does not last.
SavedNote noteWith(const char* id, const char* title, const char* body, double createdAt)
{
    return SavedNote { uuid(id), QString::fromUtf8(title), QString::fromUtf8(body), createdAt, createdAt };
}

TEST(LibraryDataTest, SavingANoteAgainKeepsItsPlaceAndCreationTime)
{
    LibraryData data;
    data.saveNote(noteWith("E4EAAAF2-D142-11E1-B3E4-080027620CDD", " First \n", "a", 10), 100);
    data.saveNote(noteWith("C56A4180-65AA-42EC-A945-5FD21DEC0538", "Second", "b", 20), 200);
    // Same id as the first note but with a creation time of 999. The text is replaced in position
    // 0, the stored creation time of 10 stays, and the update time becomes 300.
    data.saveNote(noteWith("E4EAAAF2-D142-11E1-B3E4-080027620CDD", "First again", "c", 999), 300);

    ASSERT_EQ(data.notes.size(), 2u);
    EXPECT_EQ(data.notes[0].title, QStringLiteral("First again"));
    EXPECT_EQ(data.notes[0].body, QStringLiteral("c"));
    EXPECT_EQ(data.notes[0].createdAt, 10);
    EXPECT_EQ(data.notes[0].updatedAt, 300);
    EXPECT_EQ(data.notes[1].title, QStringLiteral("Second"));
    EXPECT_EQ(data.notes[1].createdAt, 20);

    // Accepted because the body has text; a blank title alone does not make a note blank.
    data.saveNote(noteWith("A3BB189E-8BF9-3888-9912-ACE4E6543002", "   ", "text", 5), 400);
    EXPECT_EQ(data.notes[2].title, QString()) << "a title of spaces is stored empty";
}

TEST(LibraryDataTest, ABlankNoteIsRefusedAndNothingChanges)
{
    LibraryData data;
    data.saveNote(noteWith("E4EAAAF2-D142-11E1-B3E4-080027620CDD", "Kept", "", 1), 2);
    // A full copy, so the comparison at the end covers every field that counts for equality and
    // not just the note.
    const LibraryData before = data;
    // Uses the id of the saved note, so a save that wrote before it checked would overwrite it.
    // Title, body and thoughts hold a space, a line break and a tab: none of these counts as text.
    SavedNote blank = noteWith("E4EAAAF2-D142-11E1-B3E4-080027620CDD", " ", "\n", 3);
    blank.thoughts = QStringLiteral("\t");
    try {
        data.saveNote(blank, 4);
        FAIL() << "saved";
    } catch (const LibraryFailure& failure) {
        EXPECT_EQ(failure.error(), LibraryError::emptyNote);
        // The exception's own text is the sentence users see for emptyNote, the same one the table
        // below expects from description().
        EXPECT_STREQ(failure.what(), "Write a title or some text before saving.");
    }
    EXPECT_EQ(data, before);
}

struct Sentence {
    LibraryError error;
    const char* text;
};

class LibraryErrorSentences : public ::testing::TestWithParam<Sentence> { };

TEST_P(LibraryErrorSentences, AreTheUserFacingDescriptions)
{
    // Read as UTF-8 because the partialRestore sentence contains a curved apostrophe, which a
    // Latin-1 reading would garble.
    EXPECT_EQ(description(GetParam().error), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, LibraryErrorSentences,
    ::testing::Values(Sentence { LibraryError::emptyNote, "Write a title or some text before saving." },
        Sentence { LibraryError::emptyFields, "Fill in both fields before saving." },
        Sentence {
            LibraryError::duplicatePhrase, "That spoken phrase is already saved. Edit its existing entry instead." },
        Sentence { LibraryError::unavailable,
            "The library is busy or could not be saved. Try again after the current operation finishes." },
        Sentence { LibraryError::invalidBackup,
            "This file is not a supported Cantomelle library backup. Nothing was restored." },
        Sentence { LibraryError::backupTooLarge, "Choose a Cantomelle backup between 1 byte and 150 MB." },
        Sentence { LibraryError::partialRestore,
            "Restore couldn’t finish. Existing entries and the backup file are kept. Some imported history may "
            "have been added; retrying this backup will not duplicate it." }));

} // namespace
