/*
 * Checks the height that a wrapping label reports for a width against a plain QLabel set up the
 * same way. The label remembers heights it has measured, so the tests ask, change something and
 * ask again, and also ask for many widths in turns.
 */
#include "ui/WrappingLabel.h"

#include <QFont>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

namespace cantomelle::test {

namespace {

const QString longText = QStringLiteral(
    "Dictations stay on this computer unless you turn on sync, and cleanup sends only the words of one dictation.");

// A plain QLabel set up as the wrapping label is: what every height must equal.
int plainHeight(const WrappingLabel& shown, int width)
{
    // Made anew for each question, so it cannot hold an old height. Whatever else comes to affect
    // the height has to be copied here too, or the two labels would differ for that reason alone.
    QLabel reference;
    reference.setWordWrap(shown.wordWrap());
    reference.setTextFormat(shown.textFormat());
    reference.setText(shown.text());
    reference.setFont(shown.font());
    reference.setMargin(shown.margin());
    reference.setIndent(shown.indent());
    reference.setAlignment(shown.alignment());
    reference.setContentsMargins(shown.contentsMargins());
    return reference.heightForWidth(width);
}

struct Change {
    const char* name;
    std::function<void(WrappingLabel&)> apply;
};

} // namespace

// Each height is measured at a width first, so a remembered height would answer the second
// question unless the change forgets it.
TEST(WrappingLabel, AnyChangeToWhatTheHeightDependsOnMeasuresAgain)
{
    const Change changes[] = {
        { "shorter text", [](WrappingLabel& label) { label.setText(QStringLiteral("Short.")); } },
        { "longer text", [](WrappingLabel& label) { label.setText(longText + QLatin1Char(' ') + longText); } },
        { "bigger font",
            [](WrappingLabel& label) {
                // Needs a font sized in points: pointSize() is -1 for one sized in pixels.
                QFont font = label.font();
                font.setPointSize(font.pointSize() * 2);
                label.setFont(font);
            } },
        { "margin", [](WrappingLabel& label) { label.setMargin(20); } },
        { "indent", [](WrappingLabel& label) { label.setIndent(60); } },
        { "contents margins", [](WrappingLabel& label) { label.setContentsMargins(30, 10, 30, 10); } },
        { "no wrapping", [](WrappingLabel& label) { label.setWordWrap(false); } },
        { "rich text", [](WrappingLabel& label) {
             label.setTextFormat(Qt::RichText);
             label.setText(QStringLiteral("<h1>Big</h1> words"));
         } },
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // A fresh label for each change, so no change builds on the one before.
        WrappingLabel label;
        label.setTextFormat(Qt::PlainText);
        label.setText(longText);
        // Three widths are asked, so a change has to forget all the remembered heights and not
        // just the latest.
        for (const int width : { 120, 240, 400 })
            ASSERT_EQ(label.heightForWidth(width), plainHeight(label, width));
        change.apply(label);
        for (const int width : { 120, 240, 400 })
            EXPECT_EQ(label.heightForWidth(width), plainHeight(label, width)) << "at " << width;
    }
}

TEST(WrappingLabel, MoreWidthsThanItRemembersStillMeasureRight)
{
    WrappingLabel label;
    label.setText(longText);
    for (int pass = 0; pass < 3; ++pass)
        for (int width = 100; width < 400; width += 37)
            EXPECT_EQ(label.heightForWidth(width), plainHeight(label, width)) << "at " << width;
}

} // namespace cantomelle::test
