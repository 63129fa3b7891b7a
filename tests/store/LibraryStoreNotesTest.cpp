/*
 * Checks how a LibraryStore saves, summarises and deletes notes and how it writes the scratchpad.
 * The tests open a store through the fixture, wait for its coroutine tasks and compare what memory
 * holds with the library read back from disk. The fixture's clock moves only when a test advances
 * it, which makes timestamps exact, and localChanges counts the announced changes.
 */
#include "LibraryStoreFixture.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

class LibraryStoreNotesTest : public test::LibraryStoreTest {
protected:
    SavedNote note(const QString& title, double createdAt = 5) const
    {
        SavedNote saved;
        saved.id = QUuid::createUuid();
        saved.title = title;
        saved.createdAt = createdAt;
        saved.updatedAt = createdAt;
        return saved;
    }

    // Waits for the task and turns a LibraryStoreError into the LibraryError it carries. An empty
    // result means success or an error without a LibraryError, so callers compare with one
    // specific value.
    static std::optional<LibraryError> refusal(QCoro::Task<void>&& task)
    {
        try {
            test::waitFor(task);
        } catch (const LibraryStoreError& error) {
            return error.libraryError();
        }
        return std::nullopt;
    }
};

TEST_F(LibraryStoreNotesTest, SavingAKnownNoteKeepsItsPlaceAndCreationAndANewOneGoesLast)
{
    auto store = open();
    const SavedNote first = note(QStringLiteral("First"));
    test::waitFor(store->saveNote(first));
    test::waitFor(store->saveNote(note(QStringLiteral("Second"))));
    clock.advance(Seconds(30));

    // The copied id makes this an update. The padded title must come back trimmed, and the
    // creation time 999 must lose to the stored 5.
    SavedNote edited = first;
    edited.title = QStringLiteral("  Renamed \n");
    edited.createdAt = 999;
    test::waitFor(store->saveNote(edited));
    test::waitFor(store->saveNote(note(QStringLiteral("Third"))));

    const std::vector<SavedNote>& notes = libraryOnDisk().notes;
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].title, QStringLiteral("Renamed"));
    EXPECT_EQ(notes[0].createdAt, first.createdAt);
    EXPECT_EQ(notes[0].updatedAt, clock.date());
    EXPECT_EQ(notes[2].title, QStringLiteral("Third"));
    EXPECT_EQ(store->data(), libraryOnDisk());
}

TEST_F(LibraryStoreNotesTest, RefusalsChangeNothing)
{
    auto store = open();
    const SavedNote kept = note(QStringLiteral("Kept"));
    test::waitFor(store->saveNote(kept));
    const QByteArray before = contents(libraryPath());

    EXPECT_EQ(refusal(store->saveNote(note(QStringLiteral(" \n ")))), LibraryError::emptyNote);
    EXPECT_EQ(refusal(store->setNoteSummary(NoteSummary { QStringLiteral("Summary") }, QUuid::createUuid())),
        LibraryError::unavailable);
    EXPECT_EQ(contents(libraryPath()), before);
    EXPECT_EQ(store->data().notes.size(), 1u);
}

TEST_F(LibraryStoreNotesTest, ASummaryChangesOnlyTheSummary)
{
    auto store = open();
    const SavedNote saved = note(QStringLiteral("Meeting"));
    test::waitFor(store->saveNote(saved));
    const double updatedAt = store->data().notes.front().updatedAt;
    // A minute passes so that a summary which touched updatedAt would show.
    clock.advance(Seconds(60));
    const NoteSummary summary { QStringLiteral("We agreed."), { { QStringLiteral("Send notes"), std::nullopt } }, 7,
        QStringLiteral("model") };
    test::waitFor(store->setNoteSummary(summary, saved.id));
    EXPECT_EQ(libraryOnDisk().notes.front().summary, summary);
    EXPECT_EQ(libraryOnDisk().notes.front().updatedAt, updatedAt);
}

TEST_F(LibraryStoreNotesTest, TheScratchpadIsWrittenIntoTheLibraryAsItIsWhenItsTurnComes)
{
    auto store = open();
    // Both tasks exist before either is waited for. If the scratchpad write used a copy of the
    // library taken at the call, it could lack the note and erase it.
    QCoro::Task<void> saving = store->saveNote(note(QStringLiteral("Kept")));
    QCoro::Task<void> scratch = store->saveScratchpad(QStringLiteral("milk, eggs"));
    test::waitFor(saving);
    test::waitFor(scratch);
    EXPECT_EQ(libraryOnDisk().scratchpad, QStringLiteral("milk, eggs"));
    ASSERT_EQ(libraryOnDisk().notes.size(), 1u) << "a note saved while the scratchpad waited is kept";
}

TEST_F(LibraryStoreNotesTest, DeletingRemovesEveryCopyAndRewritesEvenWhenNoneMatched)
{
    auto store = open();
    const SavedNote a = note(QStringLiteral("A"));
    LibraryData library;
    // The same id stands at both ends, so a delete that stops at the first match would leave one
    // copy behind.
    library.notes = { a, note(QStringLiteral("B")), a };
    test::waitFor(store->commit(library));
    test::waitFor(store->deleteNote(a.id));
    ASSERT_EQ(libraryOnDisk().notes.size(), 1u);
    EXPECT_EQ(libraryOnDisk().notes.front().title, QStringLiteral("B"));

    // Reset because the commit and the first delete are not what is counted here: an id without a
    // match must still post once.
    localChanges = 0;
    test::waitFor(store->deleteNote(QUuid::createUuid()));
    EXPECT_EQ(localChanges, 1);
}

} // namespace
