/*
 * Checks that LazyRowStack builds widgets just for the rows near the visible part of a scroll
 * area, yet reports the height of all its rows. The fixture puts the stack in a shown scroll area
 * and supplies the row builder. Tests set rows or scroll, let the event loop run until idle, and
 * then look at which rows exist.
 */
#include "ui/LazyRowStack.h"
#include "support/EventLoop.h"
#include "support/Warnings.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace cantomelle::test {

namespace {

constexpr int rowHeight = 30;

// A stack of `count` rows 30 pixels high in a scroll area 300 pixels high, counting the rows
// it builds.
class LazyRowStackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_stack = new LazyRowStack(
            [this](int index, QWidget* parent) {
                ++built;
                auto* row = new QWidget(parent);
                // The object name carries the row's index, which builtIndexes later reads back.
                row->setObjectName(QString::number(index));
                row->setFixedHeight(rowHeight);
                return row;
            },
            50);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_stack);
        // The stretch takes up the spare height when the rows are shorter than the area.
        layout->addStretch();
        area.setWidgetResizable(true);
        area.setWidget(content);
        area.resize(400, 300);
        area.show();
    }

    void setRows(int count)
    {
        std::vector<QString> keys;
        for (int index = 0; index < count; ++index)
            keys.push_back(QString::number(index));
        m_stack->setRows(std::move(keys));
        runUntilIdle();
    }

    std::vector<int> builtIndexes() const
    {
        std::vector<int> indexes;
        for (QWidget* row : m_stack->builtRows())
            indexes.push_back(row->objectName().toInt());
        return indexes;
    }

    // Declared before area, so it is constructed first and destroyed last and covers the area's
    // whole life.
    ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    QScrollArea area;
    int built = 0;
    LazyRowStack* m_stack = nullptr;
};

} // namespace

TEST_F(LazyRowStackTest, BuildsOnlyTheRowsNearTheVisiblePart)
{
    setRows(1000);
    const std::vector<int> first = builtIndexes();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), 0);
    // About 10 rows of 30 pixels fit in 300, so the limit of 30 leaves room for some rows built
    // ahead.
    EXPECT_LT(first.size(), 30u);
    EXPECT_EQ(m_stack->sizeHint().height(), 1000 * rowHeight);

    // Scrolls to pixel 15000, which puts row 500 at the top and about row 509 at the bottom. The
    // bounds below allow roughly 20 rows either side, and also prove that the first rows are gone.
    area.verticalScrollBar()->setValue(500 * rowHeight);
    runUntilIdle();
    const std::vector<int> middle = builtIndexes();
    ASSERT_FALSE(middle.empty());
    EXPECT_GT(middle.front(), 480);
    EXPECT_LT(middle.back(), 530);
}

TEST_F(LazyRowStackTest, NewRowsReplaceTheOldOnes)
{
    setRows(1000);
    setRows(3);
    // Three rows need 90 pixels of the 300, so all of them are built and none of the earlier ones
    // may remain.
    EXPECT_EQ(builtIndexes(), (std::vector { 0, 1, 2 }));
    EXPECT_EQ(m_stack->rowCount(), 3);
    EXPECT_EQ(m_stack->sizeHint().height(), 3 * rowHeight);
    setRows(0);
    EXPECT_TRUE(builtIndexes().empty());
    EXPECT_EQ(m_stack->sizeHint().height(), 0);
}

} // namespace cantomelle::test
