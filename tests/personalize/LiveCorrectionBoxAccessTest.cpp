#include "personalize/LiveCorrectionBoxAccess.h"

#include "support/EventLoop.h"
#include "support/FakeAccessibility.h"
#include "support/FakeDesktop.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kPid = 42;

class LiveCorrectionBoxAccessTest : public ::testing::Test {
protected:
    LiveCorrectionBoxAccessTest()
    {
        workspace.frontmost = RunningApplication { kPid, u"org.gnome.TextEditor"_s };
        workspace.running[kPid] = *workspace.frontmost;
        accessibility.focus(kPid, field);
    }

    std::optional<CorrectionSnapshot> read()
    {
        return test::waitFor(readLiveCorrectionSnapshot(accessibility, workspace, secureInput, kPid, field));
    }

    FakeAccessibilityClient accessibility;
    FakeWorkspace workspace;
    FakeSecureInput secureInput;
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

    accessibility.focus(kPid, FakeElement::textField(u"see there house"_s, 4, true));
    EXPECT_FALSE(read());
    accessibility.focus(kPid, field);

    workspace.running[kPid].bundleIdentifier = u"net.kovidgoyal.kitty"_s;
    EXPECT_FALSE(read());
    EXPECT_EQ(field->readCounts[AccessibilityAttribute::value], 0);
}

TEST_F(LiveCorrectionBoxAccessTest, TheApplicationInFrontNamesItselfWithoutAWindowManager)
{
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

} // namespace
