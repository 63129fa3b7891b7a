/*
 * Checks which note the selection shows, and when a switch must wait because the open page has
 * unsaved edits. Each table row brings a fresh selection into a starting state, applies one event
 * and compares four things: the opened note, the dirty flag, whether a switch is pending and
 * whether the list is showing. A last test covers which of two pending switches is applied, which
 * the table cannot tell.
 */
#include "notes/NotesSelection.h"
#include "TitledNote.h"

#include <gtest/gtest.h>

#include <string>

namespace cantomelle {
namespace {

using test::titledNote;

// `nothing` and `listShown` differ only in the list flag; the other three also start with the list
// showing.
enum class Start { nothing, clean, dirty, pending, listShown };
enum class Event { requestOther, requestSame, requestNew, requestCapture, reportDirty, reportClean, discard, keepEditing, pageCloses };
enum class Shows { nothing, first, other, blank };

// `start` and `event` are the input; the last four fields are the whole state expected afterwards.
struct Transition {
    const char* name;
    Start start;
    Event event;
    Shows shows;
    bool dirty;
    bool pending;
    bool showingList;
};

class NotesSelectionTransitions : public ::testing::TestWithParam<Transition> {
protected:
    void SetUp() override
    {
        switch (GetParam().start) {
        case Start::nothing:
            break;
        case Start::listShown:
            selection.setShowingList(true);
            break;
        // The three states build on each other. The first note is requested while the page is
        // clean, so it opens at once. The page must be dirty before the other note is requested,
        // or that request would switch straight away instead of becoming pending.
        case Start::clean:
        case Start::dirty:
        case Start::pending:
            selection.setShowingList(true);
            selection.request(NoteSwitch::open(firstOpened));
            if (GetParam().start != Start::clean)
                selection.setPageDirty(true);
            if (GetParam().start == Start::pending)
                selection.request(NoteSwitch::open(otherOpened));
            break;
        }
    }

    void happen(Event event)
    {
        switch (event) {
        case Event::requestOther:
            selection.request(NoteSwitch::open(otherOpened));
            break;
        // Carries the same stored note under a fresh opening id. The table expects `firstOpened`
        // to stay, so the selection has to recognise the note itself and not the opening.
        case Event::requestSame:
            selection.request(NoteSwitch::open(OpenedNote { QUuid::createUuid(), first, true }));
            break;
        case Event::requestNew:
            selection.request(NoteSwitch::open(blankOpened));
            break;
        case Event::requestCapture:
            selection.request(NoteSwitch::capture());
            break;
        case Event::reportDirty:
            selection.setPageDirty(true);
            break;
        case Event::reportClean:
            selection.setPageDirty(false);
            break;
        // Discarding confirms the waiting switch and so gives up the edits; keeping on editing
        // drops the switch and leaves the page dirty.
        case Event::discard:
            selection.confirmPendingSwitch();
            break;
        case Event::keepEditing:
            selection.clearPendingSwitch();
            break;
        case Event::pageCloses:
            selection.close(false);
            break;
        }
    }

    std::optional<OpenedNote> expected(Shows shows) const
    {
        switch (shows) {
        case Shows::nothing:
            return std::nullopt;
        case Shows::first:
            return firstOpened;
        case Shows::other:
            return otherOpened;
        case Shows::blank:
            return blankOpened;
        }
        return std::nullopt;
    }

    // The notes come before the openings because members are initialised in declaration order and
    // the openings are built from them.
    SavedNote first = titledNote("First");
    SavedNote other = titledNote("Other");
    OpenedNote firstOpened { QUuid::createUuid(), first, true };
    OpenedNote otherOpened { QUuid::createUuid(), other, true };
    OpenedNote blankOpened { QUuid::createUuid(), titledNote(""), false };
    NotesSelection selection;
};

TEST_P(NotesSelectionTransitions, FollowTheTable)
{
    happen(GetParam().event);
    EXPECT_EQ(selection.opened(), expected(GetParam().shows));
    EXPECT_EQ(selection.pageDirty(), GetParam().dirty);
    EXPECT_EQ(selection.pendingSwitch().has_value(), GetParam().pending);
    EXPECT_EQ(selection.showingList(), GetParam().showingList);
}

// A clean page switches at once; a dirty one keeps its note and makes the switch pending, except
// for a request for the note already open. Opening a note leaves the list flag as it was. A
// capture turns it off, but only when it goes through: from clean the list goes from true to
// false, from dirty it stays true while the switch waits. Closing a dirty page clears the flag
// without leaving a switch pending.
INSTANTIATE_TEST_SUITE_P(Table, NotesSelectionTransitions,
    ::testing::Values(
        Transition { "nothingOpenRequestNote", Start::nothing, Event::requestOther, Shows::other, false, false, false },
        Transition { "nothingOpenRequestCapture", Start::listShown, Event::requestCapture, Shows::nothing, false, false, false },
        Transition { "cleanRequestSameStoredNote", Start::clean, Event::requestSame, Shows::first, false, false, true },
        Transition { "cleanRequestOtherNote", Start::clean, Event::requestOther, Shows::other, false, false, true },
        Transition { "cleanRequestCapture", Start::clean, Event::requestCapture, Shows::nothing, false, false, false },
        Transition { "cleanRequestNewNote", Start::clean, Event::requestNew, Shows::blank, false, false, true },
        Transition { "cleanReportsDirty", Start::clean, Event::reportDirty, Shows::first, true, false, true },
        Transition { "dirtyRequestSameStoredNote", Start::dirty, Event::requestSame, Shows::first, true, false, true },
        Transition { "dirtyRequestOtherNote", Start::dirty, Event::requestOther, Shows::first, true, true, true },
        Transition { "dirtyRequestCapture", Start::dirty, Event::requestCapture, Shows::first, true, true, true },
        Transition { "dirtyReportsSaved", Start::dirty, Event::reportClean, Shows::first, false, false, true },
        Transition { "pendingDiscard", Start::pending, Event::discard, Shows::other, false, false, true },
        Transition { "pendingKeepEditing", Start::pending, Event::keepEditing, Shows::first, true, false, true },
        Transition { "pendingReplacedByNewerRequest", Start::pending, Event::requestNew, Shows::first, true, true, true },
        Transition { "cleanPageCloses", Start::clean, Event::pageCloses, Shows::nothing, false, false, true },
        Transition { "dirtyPageCloses", Start::dirty, Event::pageCloses, Shows::nothing, false, false, true }),
    [](const auto& info) { return std::string(info.param.name); });

// The table sees that a switch is pending but not which one. Here two blank notes with different
// ids are requested on a dirty page, and the confirmation must open the later one.
TEST(NotesSelection, ANewerPendingSwitchIsTheOneDiscardApplies)
{
    NotesSelection selection;
    const OpenedNote first { QUuid::createUuid(), titledNote("First"), true };
    const OpenedNote blank { QUuid::createUuid(), titledNote(""), false };
    const OpenedNote another { QUuid::createUuid(), titledNote(""), false };
    selection.request(NoteSwitch::open(first));
    // Without unsaved edits the next two requests would open directly and nothing would be left to
    // confirm.
    selection.setPageDirty(true);
    selection.request(NoteSwitch::open(blank));
    selection.request(NoteSwitch::open(another));
    selection.confirmPendingSwitch();
    EXPECT_EQ(selection.opened(), another);
    // The edits belonged to the note that was left, so the newly opened one starts clean.
    EXPECT_FALSE(selection.pageDirty());
}

} // namespace
} // namespace cantomelle
