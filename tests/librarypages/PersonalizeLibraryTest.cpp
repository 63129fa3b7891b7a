/*
 * Drives a PersonalizeLibrary through its public calls and checks what is left on disk, in the
 * store, in the draft and in the performed haptics. Stored entries are written before a test first
 * asks for the library. Saves and deletes end later on the event loop, so each check of their
 * result follows runUntilIdle. One table covers plain saves, a second covers saves that end after
 * the page was closed, and the single tests cover failures, drafts, learned hints, search and
 * settings.
 */
#include "LibraryPageFixture.h"

#include "librarypages/LibraryEditorColumn.h"
#include "platform/HapticPerformer.h"
#include "runtime/UserDefaults.h"
#include "support/HeldLibraryWrites.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace cantomelle::test {

namespace {

const QString duplicateWord = QStringLiteral("That spoken phrase already exists.");
const QString duplicateSnippet = QStringLiteral("That trigger phrase already exists.");
const QString saveFailed = QStringLiteral("Couldn\u2019t save the local library. Copy important text before closing.");

// Flattens entries to "spoken=written" in stored order, so one list comparison checks content and
// order together. Ids are left out: an entry replaced by another with the same text compares equal
// here.
QStringList storedForms(const LibraryData& library, bool isWord)
{
    QStringList forms;
    if (isWord) {
        for (const WordEntry& word : library.words)
            forms << word.spoken + QLatin1Char('=') + word.written;
    } else {
        for (const Snippet& snippet : library.snippets)
            forms << snippet.phrase + QLatin1Char('=') + snippet.text;
    }
    return forms;
}

// The name must be present in rows, and the result refers into rows: when rows is a temporary, use
// the row within the same full expression.
const LibraryRow& rowNamed(const std::vector<LibraryRow>& rows, const QString& first)
{
    return *std::find_if(rows.begin(), rows.end(), [&](const LibraryRow& row) { return row.first == first; });
}

// One save or delete with the entries before and after it. The expected list must hold both on
// disk and in the store's memory, and an absent error stands for a save that was ignored as well
// as for one that worked.
struct SaveCase {
    const char* name;
    bool isWord;
    // Written as "first=second" and split at the equals sign, so neither part may contain one.
    QStringList stored;
    std::function<void(PersonalizeLibrary&)> act;
    QStringList expected;
    std::optional<QString> error;
};

// The setters change only the draft and save only starts the work; the caller has to run the event
// loop before it looks at the result.
void typeAndSave(PersonalizeLibrary& library, const QString& first, const QString& second)
{
    library.setFirst(first);
    library.setSecond(second);
    library.save();
}

std::vector<SaveCase> saveCases()
{
    // The first field is trimmed before it is compared or stored, while the second keeps its
    // spaces and line ends. A first field of three spaces therefore counts as blank, and the save
    // does nothing and reports nothing. New words go to the front, new snippets to the end.
    return {
        { "TrimsTheSpokenFormOnly", true, {},
            [](PersonalizeLibrary& l) { typeAndSave(l, QStringLiteral("  Telnyx "), QStringLiteral(" Telnyx Inc ")); },
            { QStringLiteral("Telnyx= Telnyx Inc ") }, std::nullopt },
        { "RefusesASpokenFormInAnotherCase", true, { QStringLiteral("Telnyx=Telnyx") },
            [](PersonalizeLibrary& l) { typeAndSave(l, QStringLiteral("telnyx"), QStringLiteral("x")); },
            { QStringLiteral("Telnyx=Telnyx") }, duplicateWord },
        { "AcceptsTheSameWordInCapitals", true, { QStringLiteral("Telnyx=Telnyx") },
            [](PersonalizeLibrary& l) {
                // An edit must not count as a duplicate of the entry it edits. A new "telnyx" is
                // refused beside "Telnyx", but the same entry may become "TELNYX".
                l.beginEdit(l.visibleRows().front());
                l.setFirst(QStringLiteral("TELNYX"));
                l.save();
            },
            { QStringLiteral("TELNYX=Telnyx") }, std::nullopt },
        { "PutsANewWordFirst", true, { QStringLiteral("Alpha=a") },
            [](PersonalizeLibrary& l) { typeAndSave(l, QStringLiteral("Beta"), QStringLiteral("b")); },
            { QStringLiteral("Beta=b"), QStringLiteral("Alpha=a") }, std::nullopt },
        { "EditsInPlace", true, { QStringLiteral("A=a"), QStringLiteral("B=b"), QStringLiteral("C=c") },
            [](PersonalizeLibrary& l) {
                // beginEdit fills both fields, so setting the second alone leaves "B" as it was.
                // The middle entry is used to show that an edit keeps its place, where a new word
                // would move to the front.
                l.beginEdit(rowNamed(l.visibleRows(), QStringLiteral("B")));
                l.setSecond(QStringLiteral("bee"));
                l.save();
            },
            { QStringLiteral("A=a"), QStringLiteral("B=bee"), QStringLiteral("C=c") }, std::nullopt },
        { "IgnoresABlankField", true, { QStringLiteral("A=a") },
            [](PersonalizeLibrary& l) { typeAndSave(l, QStringLiteral("   "), QStringLiteral("x")); },
            { QStringLiteral("A=a") }, std::nullopt },
        { "PutsANewSnippetLast", false, { QStringLiteral("sig=Best, Ann") },
            [](PersonalizeLibrary& l) { typeAndSave(l, QStringLiteral("addr"), QStringLiteral("1 Main St\n")); },
            { QStringLiteral("sig=Best, Ann"), QStringLiteral("addr=1 Main St\n") }, std::nullopt },
        { "RefusesATriggerPhraseInAnotherCase", false, { QStringLiteral("Sig=Best") },
            [](PersonalizeLibrary& l) { typeAndSave(l, QStringLiteral("SIG "), QStringLiteral("x")); },
            { QStringLiteral("Sig=Best") }, duplicateSnippet },
        { "DeletesOneEntry", false, { QStringLiteral("a=1"), QStringLiteral("b=2") },
            [](PersonalizeLibrary& l) {
                // Deleting takes two calls: the first names the entry by id, the second carries it
                // out.
                l.requestDelete(rowNamed(l.visibleRows(), QStringLiteral("a")).id);
                l.deleteEntry();
            },
            { QStringLiteral("b=2") }, std::nullopt },
    };
}

class LibrarySaveTest : public LibraryPageTest, public ::testing::WithParamInterface<SaveCase> { };

} // namespace

TEST_P(LibrarySaveTest, WritesTheLibraryAndReports)
{
    const SaveCase& c = GetParam();
    std::vector<WordEntry> words;
    std::vector<Snippet> snippets;
    for (const QString& form : c.stored) {
        // "sig=Best, Ann" gives "sig" and "Best, Ann". Each form is put only in the list under
        // test, and the other list stays empty.
        const QStringList parts = form.split(QLatin1Char('='));
        if (c.isWord)
            words.push_back(word(parts[0], parts[1]));
        else
            snippets.push_back(snippet(parts[0], parts[1]));
    }
    writeLibrary(words, snippets);
    PersonalizeLibrary& lib = library(c.isWord);
    c.act(lib);
    runUntilIdle();
    // Disk and memory are compared separately, because a save could reach one and miss the other.
    EXPECT_EQ(storedForms(libraryOnDisk(), c.isWord), c.expected);
    EXPECT_EQ(storedForms(store().data(), c.isWord), c.expected);
    EXPECT_EQ(store().error(), c.error);
}

// The case name becomes the test name, so it must be unique in the table and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LibrarySaveTest, ::testing::ValuesIn(saveCases()),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryPageTest, ASavedDraftEmptiesAndShowsSavedUntilTyping)
{
    PersonalizeLibrary& lib = library();
    typeAndSave(lib, QStringLiteral("Telnyx"), QStringLiteral("Telnyx"));
    runUntilIdle();
    EXPECT_EQ(lib.draft(), RuleDraft {});
    EXPECT_TRUE(lib.saved());
    EXPECT_EQ(haptics.performed, std::vector { HapticPattern::levelChange });
    // The draft is already empty, so setting an empty first field changes nothing and the saved
    // mark stays. The first real content, in either field, takes it away.
    lib.setFirst(QString());
    EXPECT_TRUE(lib.saved());
    lib.setSecond(QStringLiteral("x"));
    EXPECT_FALSE(lib.saved());
}

TEST_F(LibraryPageTest, ARefusedSaveKeepsTheDraft)
{
    writeLibrary({ word(QStringLiteral("Telnyx"), QStringLiteral("Telnyx")) });
    PersonalizeLibrary& lib = library();
    typeAndSave(lib, QStringLiteral("telnyx"), QStringLiteral("T"));
    runUntilIdle();
    // The draft keeps the refused text so that the person can correct it; only a save that
    // succeeds empties it and performs a haptic.
    EXPECT_EQ(lib.draft().first, QStringLiteral("telnyx"));
    EXPECT_FALSE(lib.saved());
    EXPECT_TRUE(haptics.performed.empty());
}

TEST_F(LibraryPageTest, AFailedSaveRestoresThePageDataAndKeepsTheDraft)
{
    writeLibrary({ word(QStringLiteral("Alpha"), QStringLiteral("a")) });
    PersonalizeLibrary& lib = library();
    // A copy, so that it still holds the old words after the store has changed.
    const LibraryData before = store().data();
    {
        // The write happens while the event loop runs, so runUntilIdle has to stay inside the
        // block in which the limit lives.
        FileSizeLimit full(16);
        typeAndSave(lib, QStringLiteral("Beta"), QStringLiteral("b"));
        runUntilIdle();
    }
    // Whole entries are compared, not just their text, so the old word must come back unchanged
    // and "Beta" must be gone from memory too.
    EXPECT_EQ(store().data().words, before.words);
    EXPECT_EQ(store().error(), saveFailed);
    EXPECT_EQ(lib.draft().first, QStringLiteral("Beta"));
    EXPECT_FALSE(lib.saved());
    // A write that fails must leave the earlier file whole, not cut short or empty.
    EXPECT_EQ(storedForms(libraryOnDisk(), true), QStringList { QStringLiteral("Alpha=a") });
}

TEST_F(LibraryPageTest, AFailedDeleteRestoresTheEntry)
{
    writeLibrary({ word(QStringLiteral("Alpha"), QStringLiteral("a")) });
    PersonalizeLibrary& lib = library();
    {
        FileSizeLimit full(16);
        lib.requestDelete(lib.visibleRows().front().id);
        lib.deleteEntry();
        runUntilIdle();
    }
    // The row has to be back in the list, with the delete no longer pending and no haptic to
    // suggest that it worked.
    EXPECT_EQ(rowTitles(lib.visibleRows()), QStringList { QStringLiteral("Alpha") });
    EXPECT_EQ(store().error(), saveFailed);
    EXPECT_FALSE(lib.deleting());
    EXPECT_TRUE(haptics.performed.empty());
}

TEST_F(LibraryPageTest, SavingAnEditOfADeletedEntryAddsItAgain)
{
    // Kept in a variable because its id is needed to delete the entry and later to tell the new
    // entry from the old one.
    const WordEntry alpha = word(QStringLiteral("Alpha"), QStringLiteral("a"));
    writeLibrary({ alpha, word(QStringLiteral("Beta"), QStringLiteral("b")) });
    PersonalizeLibrary& lib = library();
    lib.beginEdit(rowNamed(lib.visibleRows(), QStringLiteral("Alpha")));
    lib.requestDelete(alpha.id);
    lib.deleteEntry();
    runUntilIdle();
    // The draft outlives its entry and still carries the id of a word that is no longer stored.
    // The save finds nothing to replace and so adds the text as a new word, at the front and under
    // a new id.
    EXPECT_EQ(lib.draft().editing, alpha.id);
    lib.save();
    runUntilIdle();
    const std::vector<WordEntry> words = libraryOnDisk().words;
    // Fatal on a mismatch, since words.front() below needs a non-empty list. The extra parentheses
    // keep the macro from splitting its arguments at the commas inside the braces.
    ASSERT_EQ(spokenForms(words), (QStringList { QStringLiteral("Alpha"), QStringLiteral("Beta") }));
    EXPECT_NE(words.front().id, alpha.id);
    // The order matters: alignment belongs to the delete, levelChange to the save after it.
    EXPECT_EQ(haptics.performed, (std::vector { HapticPattern::alignment, HapticPattern::levelChange }));
}

namespace {

// A save held behind another write (a sync step flushing to disk) while the person leaves
// the page, and perhaps comes back to it, before the save ends.
enum class Meanwhile { away, back, backTyping };

// Here stored is the expected end state, not the start as in SaveCase; each case starts from the
// single entry "Alpha=a". The remaining fields say what happens while the save is held and what
// the draft holds afterwards.
struct LeftSaveCase {
    const char* name;
    bool isWord;
    // Edits the stored entry, else adds a new one.
    bool editsEntry;
    // Decides whether the page is opened again, and typed in, before the held save is released.
    Meanwhile meanwhile;
    bool diskFull;
    QStringList stored;
    // What the page shows once the save has ended.
    QString shownFirst;
    bool draftKept;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of LeftSaveCase.
// Failures then show the case name instead of raw bytes.
void PrintTo(const LeftSaveCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<LeftSaveCase> leftSaveCases()
{
    const QStringList added { QStringLiteral("Beta=b"), QStringLiteral("Alpha=a") };
    return {
        { "ANewWordEmptiesTheDraft", true, false, Meanwhile::away, false, added, QString(), false },
        { "AnEditOfASnippetEndsTheEdit", false, true, Meanwhile::away, false, { QStringLiteral("Alpha=alpha") },
            QString(), false },
        { "ThePageMadeAgainEmptiesItsForm", true, false, Meanwhile::back, false, added, QString(), false },
        { "WhatWasTypedMeanwhileStays", true, false, Meanwhile::backTyping, false, added, QStringLiteral("Gamma"),
            true },
        { "AFailedSaveKeepsTheDraftAndTheList", true, false, Meanwhile::away, true, { QStringLiteral("Alpha=a") },
            QStringLiteral("Beta"), true },
    };
}

class LeftSaveTest : public LibraryPageTest, public ::testing::WithParamInterface<LeftSaveCase> { };

} // namespace

TEST_P(LeftSaveTest, EndsInTheDraftTheWorkspaceKeeps)
{
    const LeftSaveCase& c = GetParam();
    if (c.isWord)
        writeLibrary({ word(QStringLiteral("Alpha"), QStringLiteral("a")) });
    else
        writeLibrary({}, { snippet(QStringLiteral("Alpha"), QStringLiteral("a")) });
    {
        // Empty at first and filled just before the release, so that the limit meets the held save
        // and not the steps before it.
        std::optional<FileSizeLimit> full;
        // From here until release, the write started by save has to wait its turn.
        HeldLibraryWrites held(store());
        PersonalizeLibrary& lib = library(c.isWord);
        if (c.editsEntry) {
            lib.beginEdit(lib.visibleRows().front());
            lib.setSecond(QStringLiteral("alpha"));
        } else {
            lib.setFirst(QStringLiteral("Beta"));
            lib.setSecond(QStringLiteral("b"));
        }
        lib.save();
        // Lets the save get as far as the held write before the page closes. The reference lib is
        // not used after that; library() is asked again instead.
        runUntilIdle();
        closePage();
        if (c.meanwhile != Meanwhile::away) {
            PersonalizeLibrary& again = library(c.isWord);
            // The lock must outlast the page that started the save, or a reopened page could start
            // a second save beside the first.
            EXPECT_TRUE(again.changesLocked()) << "the save still runs";
            EXPECT_FALSE(again.saveEnabled());
        }
        // This text replaces the draft being saved. When the save of "Beta" ends well it must not
        // empty the form, which by then holds "Gamma".
        if (c.meanwhile == Meanwhile::backTyping)
            type(QStringLiteral("Gamma"), QStringLiteral("g"));
        if (c.diskFull)
            full.emplace(16);
        held.release();
        runUntilIdle();
    }
    // In the away cases the page opens again only here, so its form must be filled from the draft
    // as the finished save left it.
    PersonalizeLibrary& lib = library(c.isWord);
    EXPECT_EQ(storedForms(libraryOnDisk(), c.isWord), c.stored);
    EXPECT_EQ(storedForms(store().data(), c.isWord), c.stored);
    // Wrapping saveFailed in an optional gives both arms of the conditional a common type.
    EXPECT_EQ(store().error(), c.diskFull ? std::optional(saveFailed) : std::nullopt);
    // Read from the input field itself, which shows that the form follows the draft and not only
    // that the draft is right.
    EXPECT_EQ(page(c.isWord).editor().firstField().text(), c.shownFirst);
    EXPECT_EQ(lib.draft().hasContent(), c.draftKept);
    EXPECT_FALSE(lib.changesLocked());
}

INSTANTIATE_TEST_SUITE_P(Cases, LeftSaveTest, ::testing::ValuesIn(leftSaveCases()),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryPageTest, ASaveThatOutlivesTheWorkspaceStillReachesTheDisk)
{
    {
        HeldLibraryWrites held(store());
        typeAndSave(library(), QStringLiteral("Beta"), QStringLiteral("b"));
        runUntilIdle();
        closePage();
        // Drops the draft as well as the page while the write is still held, so the save must
        // carry all it needs by itself.
        dictionaryDraft.reset();
        held.release();
        runUntilIdle();
    }
    EXPECT_EQ(spokenForms(libraryOnDisk().words), QStringList { QStringLiteral("Beta") });
    EXPECT_FALSE(store().error());
}

TEST_F(LibraryPageTest, EditAsksBeforeReplacingADraftWithContent)
{
    writeLibrary(
        { word(QStringLiteral("Alpha"), QStringLiteral("a")), word(QStringLiteral("Beta"), QStringLiteral("b")) });
    PersonalizeLibrary& lib = library();
    int asked = 0;
    // Counts the questions over the whole test: none for the first edit, one for the second,
    // another for the repeated one and a third for the cancel.
    QObject::connect(&lib, &PersonalizeLibrary::discardRequested, [&] { ++asked; });
    const std::vector<LibraryRow> rows = lib.visibleRows();

    lib.beginEdit(rows[0]);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(lib.draft(), (RuleDraft { QStringLiteral("Alpha"), QStringLiteral("a"), rows[0].id }));

    // An unchanged edit still has content.
    lib.beginEdit(rows[1]);
    EXPECT_EQ(asked, 1);
    // Keeping the draft also drops the row that was waiting to replace it, so Alpha is still being
    // edited.
    lib.keepEditing();
    EXPECT_EQ(lib.draft().editing, rows[0].id);

    lib.beginEdit(rows[1]);
    // Discarding finishes the request that raised the question: the draft becomes Beta, not empty.
    lib.discardDraft();
    EXPECT_EQ(lib.draft(), (RuleDraft { QStringLiteral("Beta"), QStringLiteral("b"), rows[1].id }));
    EXPECT_FALSE(lib.discardAsked());

    lib.cancelDraft();
    EXPECT_EQ(asked, 3);
    // No row is waiting this time, so discarding leaves an empty draft.
    lib.discardDraft();
    EXPECT_EQ(lib.draft(), RuleDraft {});
}

TEST_F(LibraryPageTest, LearnedHintsFollowTheWordsAndLeaveThroughTheLearnedSpellings)
{
    const WordEntry learned { QUuid::createUuid(), QStringLiteral("Kubectl"), QStringLiteral("Kubectl") };
    writeLibrary({ word(QStringLiteral("Alpha"), QStringLiteral("a")) });
    writeLearned({ learned });
    PersonalizeLibrary& lib = library();
    const std::vector<LibraryRow> rows = lib.visibleRows();
    // Learned hints are listed after the words and only the row's flag tells them apart. The
    // assertion is fatal because rows[1] is read next.
    ASSERT_EQ(rowTitles(rows), (QStringList { QStringLiteral("Alpha"), QStringLiteral("Kubectl") }));
    EXPECT_TRUE(rows[1].learnedHint);

    // The same two calls remove a hint by its id, and the stored words must stay as they were.
    lib.requestDelete(learned.id);
    lib.deleteEntry();
    runUntilIdle();
    EXPECT_TRUE(store().learnedHints().empty());
    EXPECT_EQ(spokenForms(libraryOnDisk().words), QStringList { QStringLiteral("Alpha") });
    EXPECT_EQ(haptics.performed, std::vector { HapticPattern::alignment });
}

TEST_F(LibraryPageTest, SavingAnEditOfALearnedHintMakesItADictionaryWord)
{
    const WordEntry learned { QUuid::createUuid(), QStringLiteral("Kubectl"), QStringLiteral("Kubectl") };
    writeLearned({ learned });
    PersonalizeLibrary& lib = library();
    lib.beginEdit(lib.visibleRows().front());
    // The spaces are trimmed as for any word, and the written form "Kubectl" comes from the hint.
    // The hint must then leave the learned list, or the entry would be kept in both.
    lib.setFirst(QStringLiteral(" kube control "));
    lib.save();
    runUntilIdle();
    EXPECT_TRUE(store().learnedHints().empty());
    EXPECT_EQ(storedForms(libraryOnDisk(), true), QStringList { QStringLiteral("kube control=Kubectl") });
    EXPECT_TRUE(lib.saved());
    EXPECT_EQ(lib.draft(), RuleDraft {});
}

TEST_F(LibraryPageTest, MoveToTopReordersTheListAndIsOffForTheFirstWord)
{
    writeLibrary(
        { word(QStringLiteral("Alpha"), QStringLiteral("a")), word(QStringLiteral("Beta"), QStringLiteral("b")) });
    PersonalizeLibrary& lib = library();
    // A copy taken before the move, so rows[1] still names Beta after the list has been reordered.
    const std::vector<LibraryRow> rows = lib.visibleRows();
    EXPECT_FALSE(lib.canMoveToTop(rows[0].id));
    EXPECT_TRUE(lib.canMoveToTop(rows[1].id));
    lib.moveToTop(rows[1].id);
    runUntilIdle();
    EXPECT_EQ(rowTitles(lib.visibleRows()), (QStringList { QStringLiteral("Beta"), QStringLiteral("Alpha") }));
    EXPECT_FALSE(store().error());
}

TEST_F(LibraryPageTest, SearchMatchesEitherFormIgnoringCaseButNotAccents)
{
    writeLibrary({ word(QStringLiteral("cafe"), QStringLiteral("Café")),
        word(QStringLiteral("tele nix"), QStringLiteral("Telnyx")) });
    PersonalizeLibrary& lib = library();
    // Only the written form "Telnyx" contains "teln"; the spoken "tele nix" does not. The row is
    // found through one form and titled by the other.
    lib.setQuery(QStringLiteral("TELN"));
    EXPECT_EQ(rowTitles(lib.visibleRows()), QStringList { QStringLiteral("tele nix") });
    lib.setQuery(QStringLiteral("café"));
    EXPECT_EQ(rowTitles(lib.visibleRows()), QStringList { QStringLiteral("cafe") });
    // The query is not trimmed: with its trailing space it is contained in neither "cafe" nor
    // "Café".
    lib.setQuery(QStringLiteral("cafe "));
    EXPECT_TRUE(lib.visibleRows().empty());
}

TEST_F(LibraryPageTest, TheSwitchesReadOnUntilTurnedOffAndLearningOffCancelsTheWatch)
{
    PersonalizeLibrary& lib = library();
    // Nothing has been stored for either switch yet, so a missing setting has to read as on.
    EXPECT_TRUE(lib.learning());
    EXPECT_TRUE(lib.nearMatch());
    lib.setLearning(false);
    EXPECT_EQ(defaults->boolean(QStringLiteral("learnCorrectedSpellings")).value, false);
    EXPECT_EQ(learningCancels, 1);
    lib.setLearning(true);
    // Turning learning back on must not cancel again; the count stays at the one from turning it
    // off.
    EXPECT_EQ(learningCancels, 1);
    lib.setNearMatch(false);
    EXPECT_EQ(defaults->boolean(QStringLiteral("repairNearMissSpellings")).value, false);
}

TEST_F(LibraryPageTest, HapticsFollowTheirSetting)
{
    defaults->setBoolean(QStringLiteral("macHaptics"), false);
    typeAndSave(library(), QStringLiteral("Alpha"), QStringLiteral("a"));
    runUntilIdle();
    // The save did succeed, so the missing haptic is due to the setting alone. Both calls to
    // library() must give the same page's library for the mark to be seen.
    EXPECT_TRUE(library().saved());
    EXPECT_TRUE(haptics.performed.empty());
}

} // namespace cantomelle::test
