/*
 * Drives MeetingPickerDialog over a fake with three running apps and collects in `answers` what
 * present() calls back with. The tests cover the order of the list, leaving out the program's own
 * process, the difference between a cancel and a dismissal, and lists that come late.
 * dialog.dialog() is null while no dialog is open.
 */
#include "app/MeetingPickerDialog.h"

#include "support/EventLoop.h"
#include "support/Warnings.h"
#include "support/platform/FakeMeetingAudio.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

// Member order matters: `dialog` is built from `audio`, so `audio` is declared before it and
// destroyed after it, and the expected warnings are in place before a window shows.
class MeetingPickerDialogTest : public ::testing::Test {
protected:
    MeetingPickerDialogTest()
    {
        audio.launch(7, QStringLiteral("Calculator"));
        audio.launch(8, QStringLiteral("Firefox"));
        audio.launch(9, QStringLiteral("Zoom"));
        // Zoom is launched last but is the only app playing, so launch order alone could not put
        // it first.
        audio.playing = {{{9, QStringLiteral("Zoom")}}, false};
    }

    // Goes through the open dialog, so a test asserts dialog.dialog() before calling this.
    QListWidget* list() const { return dialog.dialog()->findChild<QListWidget*>(); }

    // What the offscreen platform says of a window shown and raised.
    test::ExpectWarning sizeHints{QStringLiteral("does not support propagateSizeHints")};
    test::ExpectWarning raised{QStringLiteral("does not support raise")};
    test::FakeMeetingAudio audio;
    static constexpr qint64 kOwnPid = 100;
    MeetingPickerDialog dialog{audio, kOwnPid};
    std::vector<std::optional<MeetingContentFilter>> answers;
};

TEST_F(MeetingPickerDialogTest, theAppsPlayingSoundComeFirstAndTheChosenOneIsAnswered)
{
    dialog.present([this](std::optional<MeetingContentFilter> chosen) { answers.push_back(chosen); });
    // Without holdLists the lists are there at once, so the dialog is open when present() returns.
    ASSERT_TRUE(dialog.dialog());
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->item(0)->text(), QStringLiteral("Zoom"));
    EXPECT_EQ(list()->item(1)->text(), QStringLiteral("Calculator"));
    // Saves a picture only when the variable is set; the test's result does not depend on it.
    if (const QByteArray shot = qgetenv("CANTOMELLE_SCREENSHOT_DIR"); !shot.isEmpty())
        dialog.dialog()->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("/meeting-picker.png"));
    // Row 0 is Zoom, row 1 Calculator and row 2 Firefox, hence pid 8 in the expected filter.
    list()->setCurrentRow(2);
    dialog.dialog()->accept();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->apps, (std::vector<AudioApp>{{8, QStringLiteral("Firefox")}}));
}

TEST_F(MeetingPickerDialogTest, thisAppIsNeverOfferedEvenWhenItPlaysSound)
{
    audio.launch(kOwnPid, QStringLiteral("Cantomelle"));
    // The program's own process leads the playing apps, so it would be row 0 if it were not left
    // out.
    audio.playing = {{{kOwnPid, QStringLiteral("Cantomelle")}, {9, QStringLiteral("Zoom")}}, false};
    dialog.present([this](std::optional<MeetingContentFilter> chosen) { answers.push_back(chosen); });
    ASSERT_TRUE(dialog.dialog());
    QStringList offered;
    for (int row = 0; row < list()->count(); ++row)
        offered << list()->item(row)->text();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Zoom"), QStringLiteral("Calculator"), QStringLiteral("Firefox")}));
    dialog.dismiss();
}

TEST_F(MeetingPickerDialogTest, aCancelAnswersNothingAndADismissalNotAtAll)
{
    dialog.present([this](std::optional<MeetingContentFilter> chosen) { answers.push_back(chosen); });
    dialog.dialog()->reject();
    // A cancel calls back once with no filter. The dismissal further down must leave the count at
    // one.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);
    dialog.present([this](std::optional<MeetingContentFilter> chosen) { answers.push_back(chosen); });
    dialog.dismiss();
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_FALSE(dialog.dialog());
}

TEST_F(MeetingPickerDialogTest, theDialogOpensOnceTheListsCameUnlessDismissedMeanwhile)
{
    audio.holdLists = true;
    dialog.present([this](std::optional<MeetingContentFilter> chosen) { answers.push_back(chosen); });
    EXPECT_FALSE(dialog.dialog());
    // No dialog exists yet, so this can only call off the request that still waits for its lists.
    dialog.dismiss();
    audio.answerHeldLists();
    // Gives a dialog that wrongly opened on the late lists the chance to show up before the
    // checks.
    test::runUntilIdle();
    EXPECT_FALSE(dialog.dialog());
    EXPECT_TRUE(answers.empty());

    audio.holdLists = true;
    dialog.present([this](std::optional<MeetingContentFilter> chosen) { answers.push_back(chosen); });
    audio.answerHeldLists();
    test::runUntilIdle();
    ASSERT_TRUE(dialog.dialog());
    EXPECT_EQ(list()->count(), 3);
    dialog.dialog()->reject();
    ASSERT_EQ(answers.size(), 1u);
}

} // namespace
} // namespace cantomelle
