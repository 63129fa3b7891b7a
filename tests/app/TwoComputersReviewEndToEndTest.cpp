// Two computers that changed the same thing while they could not see each other: the person
// settles it on one of them through the Sync page's reviews, and both end up alike.

#include "TwoComputers.h"

#include "support/EventLoop.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

constexpr int scrollNotches = 5;
// Room left under an element scrolled to, so that what follows it shows too.
constexpr int scrollMargin = 160;

class TwoComputersReview : public TwoComputersEndToEnd {
protected:
    // Until the server has taken the pause: the row then offers to turn it on.
    void pauseLibrary(Computer& computer)
    {
        ASSERT_NO_FATAL_FAILURE(openSync(computer));
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Pause library sync"), ATSPI_ROLE_PUSH_BUTTON))
            << joined(computer.reader->shownNames());
        ASSERT_TRUE(computer.reader->waitForShown(QStringLiteral("Turn on library sync"), ATSPI_ROLE_PUSH_BUTTON))
            << joined(computer.reader->shownNames());
    }

    // On the Sync screen: turned on again, then a pass of everything.
    void turnOnLibraryAndSync(Computer& computer)
    {
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Turn on library sync"), ATSPI_ROLE_PUSH_BUTTON))
            << joined(computer.reader->shownNames());
        ASSERT_TRUE(computer.reader->waitForShown(QStringLiteral("Pause library sync"), ATSPI_ROLE_PUSH_BUTTON))
            << joined(computer.reader->shownNames());
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Sync now"))) << joined(computer.reader->shownNames());
    }

    // Another pass from the Sync screen the computer shows.
    void syncAgain(Computer& computer)
    {
        ASSERT_NO_FATAL_FAILURE(bringForward(computer));
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Sync now"))) << joined(computer.reader->shownNames());
    }

    // The page under the mouse wheel until the element named so is on the screen, for a shot.
    void scrollTo(Computer& computer, const QString& name)
    {
        ASSERT_NO_FATAL_FAILURE(bringForward(computer));
        const int bottom = QGuiApplication::primaryScreen()->geometry().bottom();
        std::optional<QPoint> where = computer.reader->centreOf(name);
        ASSERT_TRUE(where) << joined(computer.reader->shownNames());
        while (where->y() > bottom - scrollMargin) {
            const QPoint before = *where;
            desktop.scrollDown(where->x(), bottom / 2, scrollNotches);
            ASSERT_TRUE(processEventsUntil(
                [&] {
                    where = computer.reader->centreOf(name, ATSPI_ROLE_INVALID, 0);
                    return where && *where != before;
                },
                ScreenReader::patience))
                << name.toStdString() << " stays below the screen";
        }
    }

    // From the word's row, as a person changes its spelling: the field's text selected and typed over.
    void respell(Computer& computer, const QString& written, const QString& respelled)
    {
        ASSERT_NO_FATAL_FAILURE(bringForward(computer));
        ASSERT_NO_FATAL_FAILURE(open(computer, QStringLiteral("Dictionary")));
        ASSERT_TRUE(computer.reader->waitForShown(written)) << joined(computer.reader->shownNames());
        const QString field = QStringLiteral("Preferred spelling");
        // The form empties once the word's addition is on disk; an edit begun before asks to discard it.
        ASSERT_TRUE(computer.reader->waitForText(field, QString()));
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Edit"), ATSPI_ROLE_PUSH_BUTTON))
            << joined(computer.reader->shownNames());
        ASSERT_TRUE(computer.reader->waitForText(field, written));
        const std::optional<QPoint> where = computer.reader->centreOf(field);
        ASSERT_TRUE(where);
        desktop.click(where->x(), where->y());
        ASSERT_TRUE(computer.reader->waitForState(field, ATSPI_STATE_FOCUSED));
        desktop.selectAll();
        type(respelled);
        ASSERT_TRUE(computer.reader->waitForText(field, respelled));
        ASSERT_TRUE(computer.reader->press(QStringLiteral("Save changes"))) << joined(computer.reader->shownNames());
        ASSERT_TRUE(computer.reader->waitForShown(respelled)) << joined(computer.reader->shownNames());
    }

    void chooseStyle(Computer& computer, const QString& style)
    {
        ASSERT_NO_FATAL_FAILURE(bringForward(computer));
        ASSERT_NO_FATAL_FAILURE(open(computer, QStringLiteral("Style")));
        ASSERT_TRUE(computer.reader->press(style, ATSPI_ROLE_PUSH_BUTTON));
        ASSERT_TRUE(computer.reader->waitForDescription(style, QStringLiteral("Selected"), ATSPI_ROLE_PUSH_BUTTON));
    }
};

// B pauses the library; A and B each respell a word both hold: after B turns the library on,
// the person keeps B's spelling, and A takes it at its next pass.
TEST_F(TwoComputersReview, AWordRespelledOnTwoComputersKeepsTheCopyKeptInTheReview)
{
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    const QString spoken = QStringLiteral("mer ridew");
    const QString base = QStringLiteral("meridew");
    const QString onA = QStringLiteral("merridew");
    const QString onB = QStringLiteral("meriduw");
    ASSERT_NO_FATAL_FAILURE(addWord(a, spoken, base));
    ASSERT_NO_FATAL_FAILURE(syncNow(a));
    ASSERT_TRUE(serverHolds(SyncValue(SyncValue::Vocabulary { spoken, base })));
    ASSERT_NO_FATAL_FAILURE(syncNow(b));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Dictionary")));
    ASSERT_TRUE(b.reader->waitForShown(base)) << joined(b.reader->shownNames());

    ASSERT_NO_FATAL_FAILURE(pauseLibrary(b));
    ASSERT_NO_FATAL_FAILURE(respell(a, base, onA));
    ASSERT_NO_FATAL_FAILURE(syncNow(a));
    ASSERT_TRUE(serverHolds(SyncValue(SyncValue::Vocabulary { spoken, onA })));
    ASSERT_NO_FATAL_FAILURE(respell(b, base, onB));

    // The changed item waits for the person, whatever passes run meanwhile.
    ASSERT_NO_FATAL_FAILURE(bringForward(a));
    ASSERT_NO_FATAL_FAILURE(openSync(b));
    ASSERT_TRUE(b.reader->press(QStringLiteral("Turn on library sync"), ATSPI_ROLE_PUSH_BUTTON))
        << joined(b.reader->shownNames());
    ASSERT_TRUE(b.reader->waitForShown(QStringLiteral("Choose which copy to keep"))) << joined(b.reader->shownNames());
    ASSERT_TRUE(b.reader->press(QStringLiteral("Review a changed item"))) << joined(b.reader->shownNames());
    ASSERT_TRUE(b.reader->waitForShown(QStringLiteral("Choose a copy"))) << joined(b.reader->shownNames());
    ASSERT_TRUE(b.reader->waitForShown(QStringLiteral("Synced copy"))) << joined(b.reader->shownNames());
    shootSheet(b, QStringLiteral("two-computers-b-conflict-sheet"), QStringLiteral("Choose a copy"));
    ASSERT_TRUE(b.reader->press(QStringLiteral("Keep this device’s copy"))) << joined(b.reader->shownNames());
    ASSERT_TRUE(b.reader->waitUntilGone(QStringLiteral("Choose a copy"))) << joined(b.reader->shownNames());
    ASSERT_TRUE(b.reader->waitUntilGone(QStringLiteral("Choose which copy to keep")))
        << joined(b.reader->shownNames());
    shoot(b, QStringLiteral("two-computers-b-sync-after-conflict"));

    ASSERT_NO_FATAL_FAILURE(syncAgain(b));
    EXPECT_TRUE(serverHolds(SyncValue(SyncValue::Vocabulary { spoken, onB })));
    ASSERT_NO_FATAL_FAILURE(syncAgain(a));
    ASSERT_NO_FATAL_FAILURE(open(a, QStringLiteral("Dictionary")));
    EXPECT_TRUE(a.reader->waitForShown(onB)) << joined(a.reader->shownNames());
    EXPECT_TRUE(a.reader->waitUntilGone(onA)) << joined(a.reader->shownNames());
    shoot(a, QStringLiteral("two-computers-a-dictionary-after-conflict"));
}

// B pauses the library, A picks Email and B Message: after B turns the library on, the
// account holds two styles, and the person picks A's on B.
TEST_F(TwoComputersReview, StylesChosenApartOnTwoComputersSettleOnTheOneChosenInTheReview)
{
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    ASSERT_NO_FATAL_FAILURE(pauseLibrary(b));
    ASSERT_NO_FATAL_FAILURE(chooseStyle(a, QStringLiteral("Email")));
    ASSERT_NO_FATAL_FAILURE(syncNow(a));
    ASSERT_TRUE(serverHolds(SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::email })));
    ASSERT_NO_FATAL_FAILURE(chooseStyle(b, QStringLiteral("Message")));

    ASSERT_NO_FATAL_FAILURE(openSync(b));
    ASSERT_NO_FATAL_FAILURE(turnOnLibraryAndSync(b));
    ASSERT_TRUE(b.reader->waitForShown(QStringLiteral("Your writing style needs a choice")))
        << joined(b.reader->shownNames());
    ASSERT_NO_FATAL_FAILURE(scrollTo(b, QStringLiteral("Review writing styles")));
    shoot(b, QStringLiteral("two-computers-b-sync-writing-styles"));
    ASSERT_TRUE(b.reader->press(QStringLiteral("Review writing styles"))) << joined(b.reader->shownNames());
    ASSERT_TRUE(b.reader->waitForShown(QStringLiteral("Choose your writing style"))) << joined(b.reader->shownNames());
    ASSERT_TRUE(b.reader->pressDescribed(QStringLiteral("Synced style"), QStringLiteral("Email")))
        << joined(b.reader->shownNames());
    shootSheet(b, QStringLiteral("two-computers-b-writing-choice-sheet"), QStringLiteral("Choose your writing style"));
    ASSERT_TRUE(b.reader->press(QStringLiteral("Use this style…"))) << joined(b.reader->shownNames());
    ASSERT_TRUE(b.reader->waitForShown(QStringLiteral("Use this writing style?"))) << joined(b.reader->shownNames());
    shootSheet(b, QStringLiteral("two-computers-b-writing-choice-confirmation"));
    ASSERT_TRUE(b.reader->press(QStringLiteral("Use style"))) << joined(b.reader->shownNames());
    ASSERT_TRUE(b.reader->waitForShown(QStringLiteral("Writing style saved"))) << joined(b.reader->shownNames());
    shootSheet(b, QStringLiteral("two-computers-b-writing-style-saved"));
    ASSERT_TRUE(b.reader->press(QStringLiteral("Done"))) << joined(b.reader->shownNames());
    EXPECT_TRUE(processEventsUntil([&] { return storedStyle(b) == WritingPreferenceStyle::email; }, ScreenReader::patience));

    ASSERT_NO_FATAL_FAILURE(syncAgain(b));
    ASSERT_NO_FATAL_FAILURE(syncAgain(a));
    EXPECT_TRUE(processEventsUntil([&] { return storedStyle(a) == WritingPreferenceStyle::email; }, ScreenReader::patience));
    EXPECT_EQ(storedStyle(a), storedStyle(b));
    ASSERT_NO_FATAL_FAILURE(scrollTo(a, QStringLiteral("Synced items & Recently Deleted")));
    shoot(a, QStringLiteral("two-computers-a-sync-after-writing-choice"));
    ASSERT_NO_FATAL_FAILURE(scrollTo(b, QStringLiteral("Synced items & Recently Deleted")));
    shoot(b, QStringLiteral("two-computers-b-sync-after-writing-choice"));
}

} // namespace
