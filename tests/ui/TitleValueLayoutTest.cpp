/*
 * Lays out a title and a value at a wide and a narrow width, and checks that the value moves from
 * beside the title to under it without ever being cut.
 */
#include "ui/TitleValueLayout.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

TEST(TitleValueLayout, PutsTheValueBesideTheTitleWhileBothFitAndUnderItOnceNot)
{
    QWidget row;
    auto* title = new QLabel(QStringLiteral("A title long enough to need most of a narrow sheet"));
    auto* value = new QLabel(QStringLiteral("123.4 MB"));
    auto* layout = new TitleValueLayout(title, value, &row);
    const int needed = title->sizeHint().width() + TitleValueLayout::gap + value->sizeHint().width();
    // The font decides how wide the texts are, so these two make sure that one width fits both
    // labels and the other does not.
    ASSERT_LT(needed, 760);
    ASSERT_GT(needed, 280);

    for (const int width : { 760, 280 }) {
        layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
        const bool beside = width == 760;
        EXPECT_EQ(layout->fitsSideBySide(width), beside);
        if (beside) {
            EXPECT_EQ(value->geometry().top(), title->geometry().top());
            // QRect::right() is the last column inside, so the edge of a row 760 wide is 759.
            EXPECT_EQ(value->geometry().right(), width - 1);
            EXPECT_EQ(layout->heightForWidth(width), std::max(title->sizeHint().height(), value->sizeHint().height()));
        } else {
            EXPECT_EQ(value->geometry().left(), 0);
            // bottom() is the last line inside, so 1 is added to reach the first one below the
            // title.
            EXPECT_EQ(value->geometry().top(), title->geometry().bottom() + 1 + TitleValueLayout::stackedSpacing);
        }
        EXPECT_EQ(value->geometry().width(), value->sizeHint().width()) << "the value is never cut";
    }
}

} // namespace
} // namespace cantomelle
