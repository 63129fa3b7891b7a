/*
 * Checks the backup file from three sides: which contents validate, how the bytes are written and
 * read, and how a backup is merged into an existing library. The rule table starts from one valid
 * backup, applies a single change and compares the verdict, so a refusal can be put down to that
 * change. The merge tests show that a backup only adds: what the library already holds wins over
 * the incoming copy. Failures arrive as LibraryStoreError, which carries a LibraryError code.
 */
#include "store/LibraryBackup.h"
#include "store/LibraryError.h"
#include "store/LibraryImportFile.h"
#include "store/LibraryStoreError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;

namespace {

// Each call makes a new id, so two dictations with the same time are still different entries. Pass
// std::nullopt as seconds for a dictation without a recording length.
CaptureResult dictation(double createdAt, std::optional<double> seconds = 2.0)
{
    CaptureResult capture;
    capture.id = QUuid::createUuid();
    capture.text = QStringLiteral("Dictated at %1").arg(createdAt);
    capture.createdAt = createdAt;
    capture.recordingSeconds = seconds;
    return capture;
}

WordEntry word(const QString& spoken, const QString& written = QStringLiteral("Written"))
{
    return WordEntry { QUuid::createUuid(), spoken, written };
}

Snippet snippet(const QString& phrase, const QString& text = QStringLiteral("Some text"))
{
    Snippet s;
    s.id = QUuid::createUuid();
    s.phrase = phrase;
    s.text = text;
    return s;
}

// The body stays empty, so the title alone keeps the note from being blank. The blankNote rule
// relies on this: it only has to overwrite the title.
SavedNote note(const QString& title)
{
    SavedNote n;
    n.id = QUuid::createUuid();
    n.title = title;
    n.createdAt = 100;
    n.updatedAt = 200;
    return n;
}

// The starting point for the rules below, which reach into it with front() and edit(0); every list
// must therefore keep at least one entry. The version is left at its default, 2, which allows
// notes.
LibraryBackup validBackup()
{
    LibraryBackup backup;
    backup.exportedAt = 1000;
    backup.library.history = { dictation(30), dictation(10) };
    backup.library.words = { word(QStringLiteral("kubernetes"), QStringLiteral("Kubernetes")) };
    backup.library.snippets = { snippet(QStringLiteral("my address")) };
    backup.library.notes = { note(QStringLiteral("Stand-up")) };
    backup.library.scratchpad = QStringLiteral("Scratch");
    backup.importedHistory = { dictation(5) };
    return backup;
}

// Only LibraryStoreError counts as a refusal, and it must carry invalidBackup. Anything else that
// is thrown escapes and fails the test.
bool valid(const LibraryBackup& backup)
{
    try {
        backup.validate();
        return true;
    } catch (const LibraryStoreError& failure) {
        EXPECT_EQ(failure.libraryError(), LibraryError::invalidBackup);
        return false;
    }
}

struct Rule {
    // Becomes the last part of the test name, so it must be unique in the table and hold only
    // letters and digits, as GoogleTest requires.
    const char* name;
    // Applied to a fresh valid backup for each case, so changes do not add up.
    std::function<void(LibraryBackup&)> change;
    // True when the backup must still validate after the change.
    bool stays;
};

class LibraryBackupRuleTest : public ::testing::TestWithParam<Rule> { };

TEST_P(LibraryBackupRuleTest, ValidationAcceptsOrRefuses)
{
    LibraryBackup backup = validBackup();
    GetParam().change(backup);
    EXPECT_EQ(valid(backup), GetParam().stays);
}

// The edges to keep in mind: version 1 is valid only without notes, and the format name is
// compared with its case. A recording length may be absent, but if present it must be above 0 and
// at most 86,400 seconds, so 86,400 passes and 86,400.5 does not. Repeated ids are refused among
// notes yet accepted between the two dictation lists.
INSTANTIATE_TEST_SUITE_P(Rules, LibraryBackupRuleTest,
    ::testing::Values(Rule { "asBuilt", [](LibraryBackup&) {}, true },
        Rule { "version0", [](LibraryBackup& b) { b.version = 0; }, false },
        Rule { "version3", [](LibraryBackup& b) { b.version = 3; }, false },
        Rule { "version20", [](LibraryBackup& b) { b.version = 20; }, false },
        Rule { "version1WithoutNotes", [](LibraryBackup& b) { b.version = 1; b.library.notes.clear(); }, true },
        Rule { "version1WithANote", [](LibraryBackup& b) { b.version = 1; }, false },
        Rule { "formatInCapitals", [](LibraryBackup& b) { b.format = b.format.toUpper(); }, false },
        Rule { "exportedAtNotFinite", [](LibraryBackup& b) { b.exportedAt = std::nan(""); }, false },
        Rule { "repeatedNoteID",
            [](LibraryBackup& b) {
                // The title differs, so the shared id is the only thing that can cause the
                // refusal.
                SavedNote other = note(QStringLiteral("Other"));
                other.id = b.library.notes.front().id;
                b.library.notes.push_back(other);
            },
            false },
        Rule { "blankNote", [](LibraryBackup& b) { b.library.notes.front().title = QStringLiteral("  \n"); }, false },
        Rule { "noteTimeNotFinite", [](LibraryBackup& b) { b.library.notes.front().updatedAt = INFINITY; }, false },
        Rule { "dictationTimeNotFinite", [](LibraryBackup& b) { b.importedHistory.front().createdAt = NAN; }, false },
        Rule { "recordingOfADay", [](LibraryBackup& b) { b.library.history.edit(0).recordingSeconds = 86'400; }, true },
        Rule { "recordingOverADay", [](LibraryBackup& b) { b.library.history.edit(0).recordingSeconds = 86'400.5; }, false },
        Rule { "recordingOfZero", [](LibraryBackup& b) { b.importedHistory.front().recordingSeconds = 0; }, false },
        Rule { "recordingNegative", [](LibraryBackup& b) { b.importedHistory.front().recordingSeconds = -1; }, false },
        Rule { "recordingAbsent", [](LibraryBackup& b) { b.importedHistory.front().recordingSeconds.reset(); }, true },
        Rule { "writtenOnlySpaces", [](LibraryBackup& b) { b.library.words.front().written = QStringLiteral("   "); }, false },
        Rule { "snippetWithoutText", [](LibraryBackup& b) { b.library.snippets.front().text.clear(); }, false },
        Rule { "repeatedDictationIDs",
            [](LibraryBackup& b) { b.importedHistory.push_back(b.library.history.front()); }, true },
        Rule { "dictationsAtTheLimit",
            [](LibraryBackup& b) {
                // Both lists are full at once, which shows that the limit applies to each list and
                // not to their sum. The entries are copies with one shared id, so repeats inside a
                // list pass as well.
                b.library.history = std::vector(LibraryBackup::maxDictations, dictation(1));
                b.importedHistory.assign(LibraryBackup::maxDictations, dictation(1));
            },
            true },
        Rule { "historyOverTheLimit",
            [](LibraryBackup& b) { b.library.history = std::vector(LibraryBackup::maxDictations + 1, dictation(1)); }, false },
        Rule { "importedHistoryOverTheLimit",
            [](LibraryBackup& b) { b.importedHistory.assign(LibraryBackup::maxDictations + 1, dictation(1)); },
            false }),
    [](const ::testing::TestParamInfo<Rule>& info) { return std::string(info.param.name); });

TEST(LibraryBackupTest, ItsBytesDecodeAndEncodeToTheSameBytes)
{
    const QByteArray bytes = validBackup().encoded();
    const LibraryBackup decoded = LibraryBackup::decode(bytes);
    // Comparing bytes instead of objects also fixes the key order and the number format:
    // exportedAt is written as 1000, without a decimal part.
    EXPECT_EQ(decoded.encoded(), bytes);
    EXPECT_TRUE(bytes.startsWith(R"({"format":"cantomelle-library-backup","version":2,"exportedAt":1000,"library":{)"));
}

TEST(LibraryBackupTest, SyncLinksInTheFileAreIgnored)
{
    LibraryBackup backup = validBackup();
    QByteArray bytes = backup.encoded();
    const QByteArray link = R"("localSyncLinks":{"2F1A7D52-7A55-4A36-9E3B-5C4C7E3E43B1":{"bogus":true}},)";
    // The first "history" key, quotes included, lies inside the library object, because library is
    // written before importedHistory and the latter does not match. The inserted text ends in a
    // comma, so the JSON stays well formed.
    bytes.insert(bytes.indexOf("\"history\""), link);
    // The inserted link lacks the fields a link needs, so reading it would fail. Decoding must
    // succeed and leave the map empty, which shows the key is skipped and not merely emptied
    // afterwards.
    const LibraryBackup decoded = LibraryBackup::decode(bytes);
    EXPECT_TRUE(decoded.library.localSyncLinks.empty());
    EXPECT_EQ(decoded.library.words, backup.library.words);
}

TEST(LibraryBackupTest, ExactlyTheSizeLimitIsWrittenAndOneByteMoreIsTooLarge)
{
    LibraryBackup backup = validBackup();
    backup.library.scratchpad.clear();
    // Size of everything but the scratchpad text. The letter x takes one byte in the file and
    // needs no escape, so a bare size of 900 would leave room for maxBytes - 900 of them.
    const qint64 bare = backup.encoded().size();
    backup.library.scratchpad = QString(LibraryBackup::maxBytes - bare, QLatin1Char('x'));
    EXPECT_EQ(backup.encoded().size(), LibraryBackup::maxBytes);
    backup.library.scratchpad.append(QLatin1Char('x'));
    // The limit is enforced while encoding, so an oversized backup fails before there are bytes to
    // write to a file.
    try {
        (void)backup.encoded();
        ADD_FAILURE() << "encoded";
    } catch (const LibraryStoreError& failure) {
        EXPECT_EQ(failure.libraryError(), LibraryError::backupTooLarge);
        EXPECT_EQ(failure.message(), QStringLiteral("Choose a Cantomelle backup between 1 byte and 150 MB."));
    }
}

TEST(LibraryBackupTest, AFileLackingAKeyDoesNotDecode)
{
    QByteArray bytes = validBackup().encoded();
    // Renaming the key keeps the JSON valid, so the failure comes from the absent key and not from
    // broken syntax.
    bytes.replace("\"importedHistory\"", "\"somethingElse\"");
    EXPECT_THROW(LibraryBackup::decode(bytes), LibraryStoreError);
}

class LibraryBackupMergeTest : public ::testing::Test {
protected:
    // Ids are new on every call. A test that compares ids must keep one result and merge into
    // that, not call this again.
    LibraryData current()
    {
        LibraryData library;
        library.history = { dictation(40), dictation(20) };
        library.words = { word(QStringLiteral("Kubernetes")) };
        library.snippets = { snippet(QStringLiteral("sign off")) };
        library.notes = { note(QStringLiteral("Planning")) };
        return library;
    }
};

TEST_F(LibraryBackupMergeTest, WordsAndSnippetsKnownByIdOrByKeyAddNothing)
{
    const LibraryData library = current();
    LibraryBackup backup;
    // The phrase is new but the id is taken, so the id alone must keep the entry out.
    WordEntry sameID = word(QStringLiteral("brand new"));
    sameID.id = library.words.front().id;
    const WordEntry newWord = word(QStringLiteral("postgres"), QStringLiteral("PostgreSQL"));
    // Of the four, the first matches "Kubernetes" once trimmed and compared without case, the
    // second matches by id, and the third is new. The fourth collides with the third, so incoming
    // words are also checked against those just added. One old and one new word remain.
    backup.library.words = { word(QStringLiteral("  kubernetes \n")), sameID, newWord,
        word(QStringLiteral("POSTGRES"), QStringLiteral("Other")) };
    backup.library.snippets = { snippet(QStringLiteral("Sign Off")), snippet(QStringLiteral("address")) };

    const LibraryData merged = LibraryBackup::merge(library, {}, backup);
    ASSERT_EQ(merged.words.size(), 2u);
    EXPECT_EQ(merged.words.back(), newWord);
    ASSERT_EQ(merged.snippets.size(), 2u);
    EXPECT_EQ(merged.snippets.back().phrase, QStringLiteral("address"));
}

TEST_F(LibraryBackupMergeTest, HistoryTakesNewDictationsOnceNewestFirst)
{
    const LibraryData library = current();
    LibraryBackup backup;
    const CaptureResult between = dictation(30);
    const CaptureResult older = dictation(10);
    const CaptureResult known = dictation(50);
    // Out of order on purpose. The copy of the library's front entry and the second "between" are
    // repeats, so only the times 30 and 10 may be added, and the result must be sorted among the
    // existing 40 and 20.
    backup.library.history = { older, between, library.history.front(), known, between };

    // The second argument names dictations that count as known although the library's own history
    // does not hold them. Without it the dictation at 50 would come first.
    const LibraryData merged = LibraryBackup::merge(library, { known.id }, backup);
    std::vector<double> times;
    for (const CaptureResult& capture : merged.history)
        times.push_back(capture.createdAt);
    EXPECT_EQ(times, (std::vector<double> { 40, 30, 20, 10 }));
}

TEST_F(LibraryBackupMergeTest, NotesAndScratchpadOnlyFillWhatIsMissing)
{
    LibraryData library = current();
    // Only spaces, yet it counts as content: the merge fills a scratchpad only when it is truly
    // empty, as the last check shows after clear().
    library.scratchpad = QStringLiteral("   ");
    LibraryBackup backup;
    // Same id as the library's note with a later update time, 999 against 200. The merge does not
    // compare times, so the local note stays as it was.
    SavedNote newer = library.notes.front();
    newer.title = QStringLiteral("Changed");
    newer.updatedAt = 999;
    const SavedNote added = note(QStringLiteral("Retro"));
    backup.library.notes = { newer, added };
    backup.library.scratchpad = QStringLiteral("From the backup");

    const LibraryData merged = LibraryBackup::merge(library, {}, backup);
    ASSERT_EQ(merged.notes.size(), 2u);
    EXPECT_EQ(merged.notes.front().title, QStringLiteral("Planning"));
    EXPECT_EQ(merged.notes.back(), added);
    EXPECT_EQ(merged.scratchpad, QStringLiteral("   "));
    library.scratchpad.clear();
    EXPECT_EQ(LibraryBackup::merge(library, {}, backup).scratchpad, QStringLiteral("From the backup"));
}

// The marker of an unfinished restore names its file by this digest: it must stay the same
// bytes whoever computes it.
TEST(LibraryBackupTest, TheFileDigestIsLowercaseHexadecimalSha256)
{
    // SHA-256 works on 64-byte blocks. The million bytes fill 15,625 of them exactly, so the
    // padding needs a block of its own, while the other two inputs fit into a single padded block.
    const std::pair<QByteArray, QString> cases[] = {
        { QByteArray(), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855") },
        { QByteArrayLiteral("abc"), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad") },
        { QByteArray(1'000'000, 'a'), QStringLiteral("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0") },
    };
    for (const auto& [bytes, digest] : cases)
        EXPECT_EQ(sha256DigestHex(bytes), digest) << bytes.size() << " bytes";
}

} // namespace
