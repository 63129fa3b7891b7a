/*
 * Checks the small widgets and helpers that the studio windows share: colours, outlines, style,
 * symbols, labels, pickers and settings groups. Each test builds its own objects and leaves
 * nothing behind for the next, so the tests can run in any order. The widgets are never shown;
 * their look is judged from size hints, grabbed pixels and the values they report, so a test that
 * needs a geometry sets a size itself first. They rely on a QApplication that is already running.
 * Text widths are measured with each widget's own font, since the font differs between desktops.
 */
#include "ui/ElidingComboBox.h"
#include "ui/LineLimitedLabel.h"
#include "ui/OutlinedBox.h"
#include "ui/PrimaryButton.h"
#include "ui/ReconcileSelectedID.h"
#include "ui/SegmentedPicker.h"
#include "ui/StudioColors.h"
#include "ui/StudioPageHeading.h"
#include "ui/StudioSettingsGroup.h"
#include "ui/StudioStyle.h"
#include "ui/Symbols.h"
#include "ui/WorkspaceMotion.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QStyle>

namespace cantomelle {
namespace {

TEST(StudioColors, AreTheFourNamedColours)
{
    // QColor keeps 16 bits per channel, so the expected values are built from the same fractions
    // and not from 8-bit numbers: 0.49 is stored as 32112, while 125 of 255, its nearest 8-bit
    // value, is stored as 32125 and would compare unequal.
    EXPECT_EQ(studioAccent(), QColor::fromRgbF(0.49f, 0.73f, 0.96f));
    EXPECT_EQ(studioSecondaryText(), QColor::fromRgbF(0.61f, 0.64f, 0.68f));
    EXPECT_EQ(studioFieldBackground(), QColor::fromRgbF(0.055f, 0.065f, 0.08f));
    EXPECT_EQ(studioHairline(), QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.14f));
    EXPECT_EQ(studioRGB(0.1, 0.2, 0.3).alphaF(), 1.0f);
    EXPECT_TRUE(PrimaryButton::isDarkScheme(studioDarkPalette()));
}

TEST(OutlinedBox, IsOutlinedInAColourOfItsPaletteSoThatBothSchemesShowIt)
{
    // The palette is set after construction, so the outline has to be worked out from the palette
    // of the moment and not kept from the constructor.
    OutlinedBox onDark(8);
    onDark.setPalette(studioDarkPalette());
    EXPECT_EQ(onDark.outline(), studioHairline());
    QPalette light;
    // Only the two roles that the boxes below take their outline from are set. The default box
    // turns black WindowText into black at 0.14, the same strength as the white hairline of the
    // dark palette.
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::PlaceholderText, QColor(60, 60, 67));
    OutlinedBox onLight(8);
    onLight.setPalette(light);
    EXPECT_EQ(onLight.outline(), QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.14f));
    EXPECT_EQ(onLight.outline(), studioHairline(light));

    // With a role and an opacity given, the outline is that role's colour at that opacity: here
    // PlaceholderText at 0.35, whichever palette is set.
    OutlinedBox statement(8, QPalette::PlaceholderText, 0.35);
    statement.setPalette(studioDarkPalette());
    QColor secondary = studioSecondaryText();
    secondary.setAlphaF(0.35f);
    EXPECT_EQ(statement.outline(), secondary);
    statement.setPalette(light);
    EXPECT_EQ(statement.outline(), QColor::fromRgbF(60 / 255.0f, 60 / 255.0f, 67 / 255.0f, 0.35f));
}

// The brightest grey of the check or radio mark of `button` drawn on the dark palette.
int brightestOfMark(QAbstractButton& button, QStyle& style, QStyle::SubElement element)
{
    // setStyle does not take ownership, so the style has to outlive the button. The callers
    // declare the style first, which destroys it last.
    button.setStyle(&style);
    button.setPalette(studioDarkPalette());
    // No layout sizes a button that is never shown, and grab() draws at the current size, so the
    // button gets its natural size before the picture is taken.
    button.resize(button.sizeHint());
    const QImage shot = button.grab().toImage();
    QStyleOptionButton option;
    option.initFrom(&button);
    // The style is asked where it puts the mark, so the label's bright text beside it is not
    // measured. Cutting the rectangle to the picture keeps pixel() inside the image.
    const QRect mark = style.subElementRect(element, &option, &button) & shot.rect();
    // With an empty mark rectangle the loops do not run and 0 is returned, which fails the
    // callers' comparison instead of passing unnoticed.
    int brightest = 0;
    for (int y = mark.top(); y <= mark.bottom(); ++y) {
        for (int x = mark.left(); x <= mark.right(); ++x)
            brightest = std::max(brightest, qGray(shot.pixel(x, y)));
    }
    return brightest;
}

TEST(StudioStyle, CheckAndRadioMarksShowOnTheDarkPalette)
{
    // Both buttons are left unchecked, the harder case: only the empty box or circle is there to
    // be seen, and it must hold at least one pixel brighter than 80 of 255.
    StudioStyle style;
    QCheckBox check(QStringLiteral("Keep"));
    EXPECT_GT(brightestOfMark(check, style, QStyle::SE_CheckBoxIndicator), 80);
    QRadioButton radio(QStringLiteral("Mine"));
    EXPECT_GT(brightestOfMark(radio, style, QStyle::SE_RadioButtonIndicator), 80);
}

TEST(StudioStyle, APushButtonKeepsRoomOnEachSideOfALongLabel)
{
    StudioStyle style;
    // The short label may get its width from a minimum of the style; the long one shows that the
    // padding is added to the text's own width.
    for (const QString& label : { QStringLiteral("OK"), QStringLiteral("Download to this device…") }) {
        QPushButton button(label);
        button.setStyle(&style);
        const int text = button.fontMetrics().horizontalAdvance(label);
        EXPECT_GE(button.sizeHint().width(), text + 2 * StudioStyle::buttonLabelPadding) << label.toStdString();
    }
}

// One row of the selection table: the selected ID, the list before and after a change, and the ID
// that should be selected then. An empty optional means that nothing is selected. The name becomes
// part of the test's name, so it must be unique and hold only letters, digits or underscores.
struct Reconcile {
    const char* name;
    std::optional<int> current;
    std::vector<int> before;
    std::vector<int> after;
    std::optional<int> expected;
};

class ReconcileSelectedIDTest : public ::testing::TestWithParam<Reconcile> { };

TEST_P(ReconcileSelectedIDTest, KeepsTheSelectionSensible)
{
    const Reconcile& c = GetParam();
    EXPECT_EQ(reconcileSelectedID(c.current, c.before, c.after), c.expected);
}

// A selection on the first row stays on the first row: 1 leads {1, 2, 3}, so it becomes 4 once 4
// arrives on top. A selection further down, such as 3, stays with its ID. One that is gone from
// the new list falls back to the first row, or to none if the list is empty. An empty list before
// has no first row, so 2 is simply kept because the new list holds it.
INSTANTIATE_TEST_SUITE_P(Cases, ReconcileSelectedIDTest,
    ::testing::Values(Reconcile { "topFollowsNewTop", 1, { 1, 2, 3 }, { 4, 1, 2, 3 }, 4 },
        Reconcile { "thirdStaysWhenNewTop", 3, { 1, 2, 3 }, { 4, 1, 2, 3 }, 3 },
        Reconcile { "deletedMovesToFirst", 2, { 1, 2, 3 }, { 1, 3 }, 1 },
        Reconcile { "lastDeletedGivesNone", 1, { 1 }, {}, std::nullopt },
        Reconcile { "noSelectionTakesFirst", std::nullopt, { 1, 2 }, { 1, 2 }, 1 },
        Reconcile { "noSelectionEmptyList", std::nullopt, {}, {}, std::nullopt },
        Reconcile { "emptyBeforeMatchesNothing", 2, {}, { 1, 2 }, 2 },
        Reconcile { "unknownSelectionMovesToFirst", 9, {}, { 1, 2 }, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkspaceMotion, OverrideWinsOverTheDesktopAndTheDurationScales)
{
    // Without an override, reduced() hands back the desktop's setting that it is given. The
    // default duration of 0.45 is also the base for scaling, so 0.22 comes back unchanged.
    const WorkspaceMotion follows;
    EXPECT_TRUE(follows.reduced(true));
    EXPECT_FALSE(follows.reduced(false));
    EXPECT_DOUBLE_EQ(follows.duration, 0.45);
    EXPECT_DOUBLE_EQ(follows.scaled(0.22), 0.22);

    const WorkspaceMotion animates { .reduceMotionOverride = false };
    EXPECT_FALSE(animates.reduced(true));
    // A duration of 0.9 is twice the default, so each scaled time doubles: 0.22 * 0.9 / 0.45 =
    // 0.44.
    const WorkspaceMotion still { .reduceMotionOverride = true, .duration = 0.9 };
    EXPECT_TRUE(still.reduced(false));
    EXPECT_DOUBLE_EQ(still.scaled(0.22), 0.44);

    EXPECT_EQ(WorkspaceMotion(), WorkspaceMotion());
    // Both sides have the default duration and an override that is set, so only the override's
    // value can make them differ.
    EXPECT_NE(animates, WorkspaceMotion { .reduceMotionOverride = true });
}

TEST(PrimaryButton, DimsWhenPressedOrDisabledAndInksByScheme)
{
    // The arguments are pressed, then enabled. Pressed is looked at first: a button that is both
    // pressed and disabled gets 0.7, not the 0.6 of a disabled one.
    EXPECT_DOUBLE_EQ(PrimaryButton::opacity(false, true), 1.0);
    EXPECT_DOUBLE_EQ(PrimaryButton::opacity(false, false), 0.6);
    EXPECT_DOUBLE_EQ(PrimaryButton::opacity(true, false), 0.7);
    EXPECT_DOUBLE_EQ(PrimaryButton::opacity(true, true), 0.7);
    EXPECT_EQ(PrimaryButton::labelColor(true), QColor(Qt::black));
    EXPECT_EQ(PrimaryButton::labelColor(false), QColor(Qt::white));
}

TEST(PrimaryButton, FillsTheWidthOnlyWhenAsked)
{
    PrimaryButton filling(QStringLiteral("Dictate"), true);
    PrimaryButton natural(QStringLiteral("Dictate"), false);
    EXPECT_EQ(filling.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(natural.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // Measured before the symbol is set, so that the comparison below shows what the symbol adds
    // to the width.
    const QSize plain = natural.sizeHint();
    // The extra 1 asks for at least some height for the label between the two margins.
    EXPECT_GE(plain.height(), 2 * PrimaryButton::verticalMargin + 1);
    natural.setSymbol(QStringLiteral("mic.fill"));
    EXPECT_GT(natural.sizeHint().width(), plain.width());
}

// The selected segment stands out from the others in the window's dark palette, in the
// desktop's light one, and in a light palette whose highlight is as pale as its buttons.
TEST(SegmentedPicker, TheSelectedSegmentStandsOutInEveryPalette)
{
    // The highlight is made only a little darker than the buttons, so a picker that filled the
    // selected segment with it unchanged would hardly set that segment apart.
    QPalette pale = QApplication::style()->standardPalette();
    pale.setColor(QPalette::Highlight, pale.color(QPalette::Button).darker(110));
    const std::vector<std::pair<const char*, QPalette>> palettes {
        { "dark", studioDarkPalette() },
        { "light", QApplication::style()->standardPalette() },
        { "pale highlight", pale },
    };
    for (const auto& [name, palette] : palettes) {
        const SegmentedPicker::Colors colors = SegmentedPicker::colors(palette);
        EXPECT_GE(SegmentedPicker::contrast(colors.selectedFill, colors.otherFill), SegmentedPicker::minimumContrast)
            << name;
        // 4.5 is the least contrast that the WCAG guidelines ask for between normal text and its
        // background. Each text is held against the fill of its own segment.
        EXPECT_GE(SegmentedPicker::contrast(colors.selectedText, colors.selectedFill), 4.5) << name;
        EXPECT_GE(SegmentedPicker::contrast(colors.otherText, colors.otherFill), 4.5) << name;
    }
    EXPECT_EQ(SegmentedPicker::colors(studioDarkPalette()).selectedFill, studioAccent());
    // These two pin the formula itself. Black on white is the largest ratio there is, (1 + 0.05) /
    // (0 + 0.05) = 21, and two neighbouring dark greys come out just above 1, the ratio of equal
    // colours.
    EXPECT_NEAR(SegmentedPicker::contrast(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(SegmentedPicker::contrast(QColor(0x1D, 0x20, 0x25), QColor(0x24, 0x29, 0x2F)), 1.11, 0.01);
}

TEST(SegmentedPicker, AScreenReaderHearsWhichSegmentIsChecked)
{
    SegmentedPicker picker({ QStringLiteral("Recent"), QStringLiteral("Imported") });
    picker.select(1);
    // The order of the children is not relied on: the loop tells the segments apart by their text.
    const QList<QPushButton*> segments = picker.findChildren<QPushButton*>();
    ASSERT_EQ(segments.size(), 2);
    for (QPushButton* segment : segments) {
        // The interface belongs to Qt's accessibility cache, so the test does not delete it.
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(segment);
        ASSERT_NE(access, nullptr);
        // The unselected segment must report itself as checkable too, or a reader could not tell
        // it from an ordinary button.
        EXPECT_TRUE(access->state().checkable) << segment->text().toStdString();
        EXPECT_EQ(access->state().checked, segment->text() == QStringLiteral("Imported")) << segment->text().toStdString();
    }
}

TEST(LineLimitedLabel, WrapsIntoItsLinesAndEndsALongerTextWithAnEllipsis)
{
    LineLimitedLabel label(2);
    const QString text = QStringLiteral("Listening · Virtual Source vmic on Monitor of Null Output");
    label.setText(text);
    const int lineSpacing = label.fontMetrics().lineSpacing();
    // A width that holds about a third of the text, so that two lines cannot take all of it and
    // the second has to be cut.
    const int narrow = label.fontMetrics().horizontalAdvance(QStringLiteral("Listening · Virtual"));
    const QStringList lines = label.shownLines(narrow);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("…"))) << lines.at(1).toStdString();
    // The ellipsis counts towards the width as well, so the cut must leave room for it.
    for (const QString& line : lines)
        EXPECT_LE(label.fontMetrics().horizontalAdvance(line), narrow) << line.toStdString();
    EXPECT_EQ(label.heightForWidth(narrow), 2 * lineSpacing) << "never taller than its lines, never cut through";
    // With room to spare the text comes back whole on one line, and the height falls to one line
    // too instead of holding room for two.
    EXPECT_EQ(label.shownLines(10000), QStringList { text });
    EXPECT_EQ(label.heightForWidth(10000), lineSpacing);
    // The accessible name keeps the full text, whatever is cut on the screen.
    EXPECT_EQ(label.accessibleName(), text);
}

TEST(ElidingComboBox, ShowsALongChoiceCutAtTheEndWithAnEllipsis)
{
    ElidingComboBox box;
    const QString item = QStringLiteral("Virtual Source vmic on Monitor of Null Output");
    box.addItem(item);
    // A layout does not shrink a widget below its minimum size hint, so that hint must not grow
    // with the longest item.
    EXPECT_LT(box.minimumSizeHint().width(), box.fontMetrics().horizontalAdvance(item)) << "it may be narrower";
    box.resize(140, box.sizeHint().height());
    const QString shown = box.shownText();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    // Without its last character, the ellipsis, the shown text must be an unchanged beginning of
    // the item: the cut is at the end and not in the middle.
    EXPECT_TRUE(item.startsWith(shown.chopped(1))) << shown.toStdString();
    // The extra 200 leaves room for the frame and the arrow beside the text.
    box.resize(box.fontMetrics().horizontalAdvance(item) + 200, box.height());
    EXPECT_EQ(box.shownText(), item);
}

TEST(StudioPageHeading, ShowsItsTextsExactlyAsGiven)
{
    // The title holds what other treatment would change: tags that a label guessing its format
    // would read as rich text, and a %1 that QString::arg would replace.
    const QString title = QStringLiteral("<b>50% [draft]</b> %1");
    StudioPageHeading heading(title, QStringLiteral("Subtitle & more"), QStringLiteral("chart.bar"));
    EXPECT_EQ(heading.title(), title);
    const auto* label = heading.findChild<QLabel*>(QStringLiteral("page-heading-title"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(heading.subtitle(), QStringLiteral("Subtitle & more"));
    EXPECT_EQ(heading.accessibleName(), title);
}

TEST(StudioSettingsGroup, TakesRowsFromOutsideInOrder)
{
    StudioSettingsGroup group(QStringLiteral("History"), QStringLiteral("How long it stays."));
    EXPECT_EQ(group.title(), QStringLiteral("History"));
    EXPECT_EQ(group.subtitle(), QStringLiteral("How long it stays."));
    EXPECT_EQ(group.rowCount(), 0);
    // Both widgets are made without a parent. Adding them must give them to the group, which then
    // also deletes them.
    auto* box = new QCheckBox(QStringLiteral("Keep"));
    group.addRow(box);
    auto* field = new QLabel(QStringLiteral("7 days"));
    // A title with its field counts as one row, so the count below is 2 and not 3.
    group.addRow(QStringLiteral("Keep for"), field);
    EXPECT_EQ(group.rowCount(), 2);
    EXPECT_EQ(box->parentWidget(), &group);
    EXPECT_EQ(field->parentWidget(), &group);
    group.resize(400, group.sizeHint().height());
    // A group that is never shown does not lay out its rows by itself; without this call the
    // geometries below would not be set yet.
    group.layout()->activate();
    EXPECT_LT(box->geometry().bottom(), field->geometry().top());
    EXPECT_EQ(box->geometry().left(), StudioSettingsGroup::padding);
}

TEST(Symbols, EverySymbolOfTheTableComesFromTheIconTheme)
{
    for (const QString& symbol : Symbols::known()) {
        // themeName() hands back a name it does not know unchanged, as the last check shows with
        // edit-copy, so a different name proves that the symbol has an entry.
        EXPECT_NE(Symbols::themeName(symbol), symbol);
        EXPECT_FALSE(Symbols::pixmap(symbol, 14, Qt::white).isNull()) << symbol.toStdString();
        EXPECT_FALSE(Symbols::icon(symbol, 14, Qt::white).isNull()) << symbol.toStdString();
    }
    EXPECT_EQ(Symbols::themeName(QStringLiteral("edit-copy")), QStringLiteral("edit-copy"));
}

TEST(Symbols, IsTintedInTheColourAsked)
{
    const QImage image = Symbols::pixmap(QStringLiteral("circle.fill"), 16, Qt::red).toImage();
    ASSERT_FALSE(image.isNull());
    // A filled circle covers the middle of its picture, so the pixel there has the plain tint with
    // no soft edge mixed in.
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_EQ(centre.red(), 255);
    EXPECT_EQ(centre.green(), 0);
}

} // namespace
} // namespace cantomelle
