/*
 * Presses Tab through the pages of the workspace and checks that each control is reached and that
 * the focus moves in reading order. For each section it collects the expected stops from the
 * widget tree, finds the first one in Qt's focus chain, and records the stops in the order real
 * key presses visit them. The two lists are then compared: missing stops are forgiven only within
 * an exclusive group, and each neighbouring pair is judged by its place on the screen.
 */
#include "WorkspaceFixture.h"

#include "app/workspace/Section.h"
#include "support/EventLoop.h"
#include "ui/KeyboardFocusFrame.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QButtonGroup>
#include <QTest>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

class TabOrderTest : public WorkspaceFixture { };

// The result comes in the order of the widget tree, not of Tab, so it serves only as the set of
// widgets to be reached.
std::vector<QWidget*> tabStops(QWidget* page)
{
    std::vector<QWidget*> stops;
    for (QWidget* widget : page->findChildren<QWidget*>())
        if (KeyboardFocusFrame::takesTab(widget) && !KeyboardFocusFrame::holdsControls(widget))
            stops.push_back(widget);
    return stops;
}

// Gives a failure message enough to find the widget, in the form `QPushButton#objectName
// "accessible name"`, leaving out the parts that are empty.
QString nameOf(const QWidget* widget)
{
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QLatin1Char('#') + widget->objectName();
    if (!widget->accessibleName().isEmpty())
        text += QStringLiteral(" \"") + widget->accessibleName() + QLatin1Char('"');
    return text;
}

// Global coordinates let widgets with different parents be compared.
QRect onScreen(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint()), widget->size());
}

// Going up within a column, or back left within a row, is out of reading order; a new column
// may start higher and a new row further left.
bool goesBack(const QRect& from, const QRect& to)
{
    // From a 50x20 box at (0, 100), one at (0, 40) shares the column and ends at 59, above 100, so
    // it goes back. One at (200, 0) shares neither column nor row and is allowed as the start of a
    // new column.
    const bool sameColumn = to.left() < from.right() && from.left() < to.right();
    const bool sameRow = to.top() < from.bottom() && from.top() < to.bottom();
    return (sameColumn && to.bottom() < from.top()) || (sameRow && !sameColumn && to.right() <= from.left());
}

// Tab brings the focus to a group of exclusive choices once, on its checked one; the arrow keys
// move between them, as in the desktop's own radio groups.
bool reachedWithItsGroup(const QWidget* stop, const std::vector<QWidget*>& visited)
{
    const auto* button = qobject_cast<const QAbstractButton*>(stop);
    if (!button)
        return false;
    const QButtonGroup* group = button->group();
    if (group && group->exclusive())
        return std::any_of(
            visited.begin(), visited.end(), [group](const QWidget* seen) { return group->buttons().contains(seen); });
    // Without an exclusive QButtonGroup, Qt treats auto-exclusive buttons with the same parent as
    // one group, which the check below mirrors.
    if (!button->autoExclusive())
        return false;
    return std::any_of(visited.begin(), visited.end(), [button](const QWidget* seen) {
        const auto* other = qobject_cast<const QAbstractButton*>(seen);
        return other && other->autoExclusive() && other->parentWidget() == button->parentWidget();
    });
}

// The focus after one press of Tab.
QWidget* nextStop()
{
    QWidget* before = QApplication::focusWidget();
    QTest::keyClick(before, Qt::Key_Tab);
    return QApplication::focusWidget();
}

TEST_F(TabOrderTest, TabReachesEveryControlOfEveryPageInReadingOrder)
{
    // As the program has it: Tab passes over a scroll area that holds controls.
    const KeyboardFocusFrame frame;
    for (const Section section : { Section::dictation, Section::notes, Section::dictionary, Section::snippets,
             Section::style, Section::context, Section::usage, Section::setup, Section::account, Section::settings }) {
        WorkspaceWindow& window = openWindow(section);
        resizeTo(window, 1366, 740);
        // QApplication::focusWidget() answers for the active window, so without this the presses
        // would have no focus to start from.
        QApplication::setActiveWindow(&window);
        runUntilIdle();
        QWidget* page = window.page();
        const std::vector<QWidget*> stops = tabStops(page);
        if (stops.empty()) {
            window.close();
            continue;
        }
        // The focus chain is a ring through the whole window. The walk ends at the first stop
        // inside the page, or back at the page itself, which the assertion then reports.
        QWidget* start = page->nextInFocusChain();
        while (start != page
            && !(page->isAncestorOf(start) && KeyboardFocusFrame::takesTab(start)
                && !KeyboardFocusFrame::holdsControls(start)))
            start = start->nextInFocusChain();
        ASSERT_NE(start, page);
        start->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> visited { start };
        // The bound ends the loop if the focus is trapped and never returns to the start: 12 stops
        // give at most 46 presses. The slack leaves room for stops outside the page, which are
        // passed but not recorded.
        for (std::size_t press = 0; press < 3 * stops.size() + 10; ++press) {
            QWidget* now = nextStop();
            if (now == start)
                break;
            if (now && page->isAncestorOf(now) && std::find(visited.begin(), visited.end(), now) == visited.end())
                visited.push_back(now);
        }
        for (QWidget* stop : stops)
            EXPECT_TRUE(
                std::find(visited.begin(), visited.end(), stop) != visited.end() || reachedWithItsGroup(stop, visited))
                << rawValue(section).toStdString() << ": Tab never reaches " << nameOf(stop).toStdString();
        // Starts at the second stop, so the jump from the last one back to the first is not
        // judged.
        for (std::size_t i = 1; i < visited.size(); ++i)
            EXPECT_FALSE(goesBack(onScreen(visited[i - 1]), onScreen(visited[i])))
                << rawValue(section).toStdString() << ": " << nameOf(visited[i - 1]).toStdString() << " then "
                << nameOf(visited[i]).toStdString();
        window.close();
        runUntilIdle();
    }
}

} // namespace
} // namespace cantomelle::test
