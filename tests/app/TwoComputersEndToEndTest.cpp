// Two computers signed in to one account: two programs, each on a home of its own, on the
// loopback backend, used as a person uses them through the accessibility bus.

#include "TwoComputers.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

TEST_F(TwoComputersEndToEnd, AWordASnippetAndTheEmailStyleChosenOnOneComputerReachTheOtherAtItsPass)
{
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    const QString spoken = QStringLiteral("kwill on");
    const QString written = QStringLiteral("quillonar");
    const QString trigger = QStringLiteral("warm close");
    const QString expansion = QStringLiteral("kind regards from the quill team");
    ASSERT_NO_FATAL_FAILURE(bringForward(b));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Dictionary")));
    shoot(b, QStringLiteral("two-computers-b-dictionary-before"));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Style")));
    ASSERT_TRUE(b.reader->waitForDescription(QStringLiteral("Email"), QStringLiteral("Not selected"), ATSPI_ROLE_PUSH_BUTTON));
    shoot(b, QStringLiteral("two-computers-b-style-before"));

    ASSERT_NO_FATAL_FAILURE(addWord(a, spoken, written));
    ASSERT_NO_FATAL_FAILURE(addSnippet(a, trigger, expansion));
    ASSERT_NO_FATAL_FAILURE(open(a, QStringLiteral("Style")));
    ASSERT_TRUE(a.reader->press(QStringLiteral("Email"), ATSPI_ROLE_PUSH_BUTTON));
    ASSERT_TRUE(a.reader->waitForDescription(QStringLiteral("Email"), QStringLiteral("Selected"), ATSPI_ROLE_PUSH_BUTTON));
    ASSERT_NO_FATAL_FAILURE(syncNow(a));
    EXPECT_TRUE(serverHolds(SyncValue(SyncValue::Vocabulary { spoken, written })));
    EXPECT_TRUE(serverHolds(SyncValue(SyncValue::Snippet { trigger, expansion })));
    EXPECT_TRUE(serverHolds(SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::email })));

    ASSERT_NO_FATAL_FAILURE(syncNow(b));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Dictionary")));
    EXPECT_TRUE(b.reader->waitForShown(written)) << joined(b.reader->shownNames());
    shoot(b, QStringLiteral("two-computers-b-dictionary-after"));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Snippets")));
    EXPECT_TRUE(b.reader->waitForShown(trigger)) << joined(b.reader->shownNames());
    // B's style follows A's; whether B picks the style from the app stays B's own choice, so
    // its page keeps Automatic selected while the style underneath becomes Email.
    EXPECT_TRUE(processEventsUntil([&] { return storedStyle(b) == WritingPreferenceStyle::email; }, ScreenReader::patience));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Style")));
    EXPECT_TRUE(b.reader->waitForDescription(QStringLiteral("Automatic"), QStringLiteral("Selected"), ATSPI_ROLE_PUSH_BUTTON));
    shoot(b, QStringLiteral("two-computers-b-style-after"));
}

// From the account's list of synced items, not the Dictionary page: the request goes to the
// server, and the other computer drops its copy at its next pass.
TEST_F(TwoComputersEndToEnd, AWordDeletedEverywhereFromOneComputerLeavesTheOtherAtItsPass)
{
    ASSERT_NO_FATAL_FAILURE(signInBoth());
    const QString spoken = QStringLiteral("ostran der");
    const QString written = QStringLiteral("ostrander");
    ASSERT_NO_FATAL_FAILURE(addWord(a, spoken, written));
    const SyncValue word(SyncValue::Vocabulary { spoken, written });
    ASSERT_NO_FATAL_FAILURE(syncNow(a));
    ASSERT_TRUE(serverHolds(word));
    ASSERT_NO_FATAL_FAILURE(syncNow(b));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Dictionary")));
    ASSERT_TRUE(b.reader->waitForShown(written)) << joined(b.reader->shownNames());
    shoot(b, QStringLiteral("two-computers-b-dictionary-before-deletion"));

    ASSERT_NO_FATAL_FAILURE(bringForward(a));
    ASSERT_TRUE(a.reader->press(QStringLiteral("Synced items & Recently Deleted"))) << joined(a.reader->shownNames());
    ASSERT_TRUE(a.reader->pressNamedWith(written, ATSPI_ROLE_PUSH_BUTTON)) << joined(a.reader->shownNames());
    ASSERT_TRUE(a.reader->press(QStringLiteral("Delete…"))) << joined(a.reader->shownNames());
    ASSERT_TRUE(a.reader->press(QStringLiteral("Delete from all devices"))) << joined(a.reader->shownNames());
    EXPECT_TRUE(serverHolds(word, true));
    shoot(a, QStringLiteral("two-computers-a-deleted-everywhere"));

    ASSERT_NO_FATAL_FAILURE(syncNow(b));
    ASSERT_NO_FATAL_FAILURE(open(b, QStringLiteral("Dictionary")));
    EXPECT_TRUE(b.reader->waitUntilGone(written)) << joined(b.reader->shownNames());
    shoot(b, QStringLiteral("two-computers-b-dictionary-after-deletion"));
}

} // namespace
