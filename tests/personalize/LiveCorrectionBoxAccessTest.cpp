/*
 * Checks that the text and selection of a focused field are read only while every precondition
 * holds, with fakes in place of the desktop and the accessibility service. The fixture starts in a
 * state where read() succeeds, and the tests then change single conditions from there. Read counts
 * on the fake field prove that a refusal comes before the value is fetched. The last test starts
 * the same read through a CorrectionLearner and destroys the learner while the field is still
 * blocked.
 */
#include "personalize/LiveCorrectionBoxAccess.h"

#include "personalize/CorrectionLearner.h"
#include "runtime/MainThread.h"
#include "support/EventLoop.h"
#include "support/FakeAccessibility.h"
#include "support/FakeDesktop.h"
#include "support/Fixtures.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <future>

using namespace cantomelle;
using namespace cantomelle::test;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kPid = 42;

// On the manual clock no messaging timeout passes unless the test moves it.
class LiveCorrectionBoxAccessTest : public ManualClockTest {
protected:
    LiveCorrectionBoxAccessTest()
    {
        // The frontmost and the running entry are separate copies of one application, so a test
        // can change one and leave the other as it was.
        workspace.frontmost = RunningApplication { kPid, u"org.gnome.TextEditor"_s };
        workspace.running[kPid] = *workspace.frontmost;
        accessibility.focus(kPid, field);
    }

    std::optional<CorrectionSnapshot> read()
    {
        return test::waitFor(readLiveCorrectionSnapshot(accessibility, workspace, secureInput, kPid, field, {}));
    }

    FakeAccessibilityClient accessibility;
    FakeWorkspace workspace;
    FakeSecureInput secureInput;
    // The 4 comes back as the selection { 4, 0 }. The final true makes the field multi-line, which
    // a successful read needs.
    std::shared_ptr<FakeElement> field = FakeElement::textField(u"see there house"_s, 4, true);
};

TEST_F(LiveCorrectionBoxAccessTest, ReadsTheFocusedFieldWithShortTimeouts)
{
    const auto snapshot = read();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(*snapshot, (CorrectionSnapshot { u"see there house"_s, { 4, 0 } }));
    EXPECT_EQ(field->messagingTimeout, Seconds(0.25));
    EXPECT_EQ(accessibility.application(kPid)->messagingTimeout, Seconds(0.25));
    EXPECT_EQ(field->readThread.load(), accessibility.thread().thread()) << "read off the main thread";
}

TEST_F(LiveCorrectionBoxAccessTest, NothingWhenAnyRuleFails)
{
    secureInput.enabled = true;
    EXPECT_FALSE(read());
    secureInput.enabled = false;

    accessibility.trusted = false;
    EXPECT_FALSE(read());
    accessibility.trusted = true;

    workspace.frontmost = RunningApplication { 7, u"org.gnome.TextEditor"_s };
    EXPECT_FALSE(read());
    workspace.frontmost = workspace.running[kPid];

    // The new element has the same text and selection, so the refusal rests on which element has
    // the focus and not on its content.
    accessibility.focus(kPid, FakeElement::textField(u"see there house"_s, 4, true));
    EXPECT_FALSE(read());
    accessibility.focus(kPid, field);

    // Only the running entry turns into a terminal here; the frontmost one still names the text
    // editor, and the read is refused all the same.
    workspace.running[kPid].bundleIdentifier = u"net.kovidgoyal.kitty"_s;
    EXPECT_FALSE(read());
    // The count covers all five refusals above, since the field is never replaced in this test.
    EXPECT_EQ(field->readCounts[AccessibilityAttribute::value], 0);
}

TEST_F(LiveCorrectionBoxAccessTest, TheApplicationInFrontNamesItselfWithoutAWindowManager)
{
    // With the running entry unnamed, the identifier of the frontmost application is enough. Once
    // both are missing the read is refused.
    workspace.running[kPid].bundleIdentifier.reset();
    EXPECT_TRUE(read());
    workspace.frontmost->bundleIdentifier.reset();
    EXPECT_FALSE(read());
}

TEST_F(LiveCorrectionBoxAccessTest, ASingleLineFieldIsNeverRead)
{
    field = FakeElement::textField(u"see there house"_s, 4, false);
    accessibility.focus(kPid, field);
    EXPECT_FALSE(read());
    EXPECT_EQ(field->readCounts[AccessibilityAttribute::value], 0);
}

// At quit the event loop runs no more, so no timeout ends a read the application has not
// answered yet: the learner's going does, and the watch is gone once the posted work ran.
TEST_F(LiveCorrectionBoxAccessTest, AWatchWaitingForTheFieldEndsWithItsLearner)
{
    std::promise<void> answer;
    const std::shared_future<void> answered = answer.get_future().share();
    std::atomic<bool> asked = false;
    // Runs on the accessibility thread and holds it until the promise is set. The flag is atomic
    // because the main thread polls it meanwhile.
    field->beforeRead[AccessibilityAttribute::value] = [&asked, answered] {
        asked = true;
        answered.wait();
    };
    // The accessibility thread goes on, and the fixture can end, once the field answers.
    const auto answerAtLast = qScopeGuard([&answer] { answer.set_value(); });
    // A marker for the lifetime of the watch: its only owner becomes the isCurrent closure, so the
    // weak pointer expires when the last copy of that closure is destroyed.
    auto inTheWatch = std::make_shared<int>(0);
    const std::weak_ptr<int> watchAlive = inTheWatch;
    {
        CorrectionLearner learner([](const QString&) { return true; });
        CorrectionWatch watch;
        watch.makeWindow = [](const QString&, AccessibilityRange) { return std::nullopt; };
        watch.read = [this](CancelToken token) {
            return readLiveCorrectionSnapshot(accessibility, workspace, secureInput, kPid, field, std::move(token));
        };
        watch.isCurrent = [inTheWatch = std::move(inTheWatch)] { return true; };
        learner.watch(std::move(watch));
        // Without this wait the learner could go before the read began, and the test would not
        // cover a read in progress.
        ASSERT_TRUE(processEventsUntil([&] { return asked.load(); })) << "the field is being read";
    }
    // The learner is gone by now, but the field has not answered: answerAtLast fires only when the
    // test returns. Letting go of the watch must therefore not depend on the answer.
    runPostedWork();
    EXPECT_TRUE(watchAlive.expired()) << "the watch still waits for the field";
}

} // namespace
