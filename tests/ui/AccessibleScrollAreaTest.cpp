#include "ui/AccessibleScrollArea.h"

#include "support/EventLoop.h"

#include <QAccessible>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace cantomelle;
using cantomelle::test::processEventsUntil;

namespace {

void installOnce()
{
    static const bool installed = [] {
        installAccessibleScrollAreas();
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

// A screen reader counts a scroll area's children, a scroll bar hides, then it asks for the
// last child it counted: that index must still answer, and one past the end answer nothing.
TEST(AccessibleScrollAreaTest, AChildIndexPastTheEndAnswersNothingAndTheCountHoldsAsABarHides)
{
    installOnce();
    QScrollArea area;
    auto* content = new QWidget;
    content->setMinimumSize(100, 2000);
    area.setWidget(content);
    area.resize(200, 200);
    area.show();
    ASSERT_TRUE(processEventsUntil([&] { return area.verticalScrollBar()->isVisible(); }));

    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(&area);
    ASSERT_NE(interface, nullptr);
    EXPECT_EQ(interface->role(), QAccessible::Client);
    const int counted = interface->childCount();
    ASSERT_GE(counted, 2);

    content->setMinimumSize(100, 50);
    content->resize(100, 50);
    ASSERT_TRUE(processEventsUntil([&] { return !area.verticalScrollBar()->isVisible(); }));
    EXPECT_EQ(interface->childCount(), counted);
    for (int index = 0; index < counted; ++index) {
        QAccessibleInterface* child = interface->child(index);
        ASSERT_NE(child, nullptr) << index;
        EXPECT_EQ(interface->indexOfChild(child), index);
    }
    EXPECT_EQ(interface->child(counted), nullptr);
    EXPECT_EQ(interface->child(counted + 7), nullptr);
    EXPECT_EQ(interface->child(-1), nullptr);
}

// Views and editors keep the interfaces Qt gives them.
TEST(AccessibleScrollAreaTest, ListsAndEditorsKeepTheirOwnInterfaces)
{
    installOnce();
    QListView list;
    QTextEdit editor;
    QAccessibleInterface* listInterface = QAccessible::queryAccessibleInterface(&list);
    QAccessibleInterface* editorInterface = QAccessible::queryAccessibleInterface(&editor);
    ASSERT_NE(listInterface, nullptr);
    ASSERT_NE(editorInterface, nullptr);
    EXPECT_EQ(listInterface->role(), QAccessible::List);
    EXPECT_EQ(editorInterface->role(), QAccessible::EditableText);
}
