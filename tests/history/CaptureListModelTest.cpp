/*
 * Checks how saved dictations are titled, listed and chosen. The model tests fill a
 * CaptureListModel and read it back through indexes and roles, and the view test drives a
 * CaptureListView and listens for its chosen signal. Rows come from the rows() helper with fresh
 * ids, so a test that looks a row up by id takes that id from the entries it made or from the
 * model.
 */
#include "history/CaptureListModel.h"
#include "history/CaptureListView.h"
#include "runtime/ReferenceDate.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

struct TitleCase {
    const char* name;
    const char* text;
    const char* title;
};

class RecentTitle : public ::testing::TestWithParam<TitleCase> { };

TEST_P(RecentTitle, PutsTheTextOnOneLine)
{
    EXPECT_EQ(CaptureListModel::recentTitle(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(Cases, RecentTitle,
    ::testing::Values(TitleCase { "Plain", "Hello there", "Hello there" },
        TitleCase { "RunsOfWhiteSpace", "  Hello\t\tthere\n\nfriend  ", "Hello there friend" },
        TitleCase { "OnlyWhiteSpace", " \n\t ", "" }, TitleCase { "Empty", "", "No saved text" }),
    [](const auto& info) { return std::string(info.param.name); });

// Each row is one second older than the one before it, so the list runs from newest to oldest. Two
// calls share no ids, even where the texts repeat.
std::vector<CaptureResult> rows(int count)
{
    std::vector<CaptureResult> made;
    for (int n = 0; n < count; ++n)
        made.push_back(CaptureResult { QUuid::createUuid(), QStringLiteral("Row %1").arg(n), 800'000'000.0 - n });
    return made;
}

TEST(CaptureListModelTest, ReplacesAndAppendsRowsAsAModelShould)
{
    CaptureListModel model(CaptureListModel::Rows::imported);
    // The tester follows the model's signals, so it has to be attached before the first change.
    // Fatal stops the run at the first broken rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setEntries(rows(3));
    EXPECT_EQ(model.rowCount(), 3);
    model.append(rows(2));
    EXPECT_EQ(model.rowCount(), 5);
    model.append({});
    const QModelIndex first = model.index(0);
    EXPECT_EQ(first.data().toString(), QStringLiteral("Row 0"));
    EXPECT_EQ(first.data(CaptureListModel::dayRole).toString(), ReferenceDate::format(800'000'000.0, QStringLiteral("yMMMd")));
    EXPECT_EQ(first.data(CaptureListModel::timeRole).toString(), QString()) << "imported rows show the day only";
    // Rows 0 to 2 come from setEntries and 3 and 4 from append, so this asks whether the lookup by
    // id also covers appended rows.
    EXPECT_EQ(model.rowOf(model.entries()[4].id), 4);
    model.setEntries({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(CaptureListModelTest, AnImportedRowKeepsItsTextAsSaved)
{
    CaptureListModel model(CaptureListModel::Rows::imported);
    model.setEntries({ CaptureResult { QUuid::createUuid(), QStringLiteral("two\nlines"), 0 },
        CaptureResult { QUuid::createUuid(), QString(), 0 } });
    // recentTitle would turn this into "two lines"; the imported kind keeps the line break.
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("two\nlines"));
    EXPECT_EQ(model.index(1).data().toString(), CaptureListModel::noSavedText);
}

TEST(CaptureListViewTest, ShowingTheSelectionReportsNothingAndTheKeyboardChooses)
{
    CaptureListView view(CaptureListModel::Rows::recent);
    const std::vector<CaptureResult> made = rows(3);
    view.rows().setEntries(made);
    QSignalSpy chosen(&view, &CaptureListView::chosen);
    view.showSelected(made[1].id);
    EXPECT_EQ(view.currentIndex().row(), 1);
    view.showSelected(std::nullopt);
    EXPECT_FALSE(view.currentIndex().isValid());
    // Covers both calls above: neither setting nor clearing the shown selection counts as a
    // choice.
    EXPECT_EQ(chosen.count(), 0);
    view.setCurrentIndex(view.rows().index(2));
    // This has to stop the test on failure, since front() below needs a recorded signal.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.front().front().value<QUuid>(), made[2].id);
}

} // namespace
