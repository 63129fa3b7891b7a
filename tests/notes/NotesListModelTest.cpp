/*
 * Checks how groups of notes become one flat list, with a heading row before the notes of each
 * group, and which text previews a note. The groups hold pointers to notes that the test owns, so
 * those notes must outlive the model's use of them.
 */
#include "notes/views/NotesListModel.h"
#include "TitledNote.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

using test::titledNote;

TEST(NotesListModel, HoldsAHeadingBeforeEachGroupsNotes)
{
    NotesListModel model;
    // Attached before the first setGroups, so that it watches each change to the rows and aborts
    // on a broken model signal.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    SavedNote first = titledNote("First");
    // The turns are optional: a list that is set but empty still marks a recorded note, while the
    // second note leaves it unset.
    first.turns = std::vector<NoteTurn> {};
    SavedNote second = titledNote("Second");
    second.summary = NoteSummary { QStringLiteral("Short"), {}, 0, QStringLiteral("model") };
    // Gives rows 0 Today, 1 First, 2 Yesterday and 3 Second: four rows but two notes, since
    // headings are not counted and have no id.
    model.setGroups({ NoteGroup { QStringLiteral("Today"), { &first } }, NoteGroup { QStringLiteral("Yesterday"), { &second } } });

    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_TRUE(model.index(0).data(NotesListModel::headingRole).toBool());
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("Today"));
    EXPECT_EQ(model.index(1).data().toString(), QStringLiteral("First"));
    EXPECT_TRUE(model.index(1).data(NotesListModel::recordedRole).toBool()) << "an empty list of turns is still recorded";
    EXPECT_FALSE(model.index(3).data(NotesListModel::recordedRole).toBool());
    EXPECT_TRUE(model.index(3).data(NotesListModel::summarizedRole).toBool());
    EXPECT_EQ(model.noteCount(), 2);
    EXPECT_EQ(model.idAt(0), std::nullopt);
    EXPECT_EQ(model.idAt(3), second.id);

    model.setSelected(second.id);
    EXPECT_TRUE(model.index(3).data(NotesListModel::selectedRole).toBool());
    EXPECT_FALSE(model.index(1).data(NotesListModel::selectedRole).toBool());
    model.setGroups({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(NotesListModel, PreviewsTheSummaryElseThoughtsElseBodyAsStored)
{
    SavedNote note = titledNote("Note");
    note.body = QStringLiteral("body\ntext");
    EXPECT_EQ(NotesListModel::preview(note), QStringLiteral("body\ntext"));
    note.thoughts = QStringLiteral(" mine");
    EXPECT_EQ(NotesListModel::preview(note), QStringLiteral(" mine"));
    // A summary wins by being present, not by having text, so an empty one hides both thoughts and
    // body.
    note.summary = NoteSummary { QString(), {}, 0, QStringLiteral("model") };
    EXPECT_EQ(NotesListModel::preview(note), QString()) << "an empty summary shows no preview at all";
}

} // namespace
} // namespace cantomelle
