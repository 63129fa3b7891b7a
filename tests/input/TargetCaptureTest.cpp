#include "InsertionFixture.h"

#include "runtime/MainThread.h"
#include "support/EventLoop.h"

#include <QCoreApplication>

#include <future>

namespace cantomelle::test {
namespace {

using A = AccessibilityAttribute;
using Event = InputDiagnosticEvent;

class TargetCaptureTest : public InsertionFixture {
public:
    std::optional<Target> captureNow(bool classifies = true)
    {
        return test::waitFor(attempt(classifies));
    }

    QCoro::Task<std::optional<Target>> attempt(bool classifies = true)
    {
        return capture.captureInsertionTarget(dictation, classifies, [this] { ++blocked; });
    }

    QUuid dictation = QUuid::createUuid();
    int blocked = 0;
};

TEST_F(TargetCaptureTest, CapturesTheFocusedFieldWithItsTextAndSelection)
{
    const auto target = captureNow();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->pid, InsertionFixture::kEditorPid);
    EXPECT_EQ(target->element, field);
    EXPECT_EQ(target->value, QStringLiteral("Hello "));
    EXPECT_EQ(target->range, (AccessibilityRange{6, 0}));
    EXPECT_EQ(target->captureID, dictation);
    EXPECT_EQ(events(), std::vector<Event>{Event::captured});
    EXPECT_EQ(receipt.back().second, dictation);
    EXPECT_EQ(field->messagingTimeout, Seconds(0.25));
    EXPECT_EQ(accessibility.application(InsertionFixture::kEditorPid)->messagingTimeout, Seconds(0.25));
    EXPECT_EQ(field->readThread.load(), accessibility.thread().thread()) << "read off the main thread";
}

struct RefusalCase {
    const char* name;
    std::function<void(TargetCaptureTest&)> arrange;
    std::optional<Event> event;
    bool blocks;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}


class TargetCaptureRefusalTest : public TargetCaptureTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TargetCaptureRefusalTest, RefusesWithItsEvent)
{
    GetParam().arrange(*this);
    EXPECT_FALSE(captureNow()) << GetParam().name;
    if (GetParam().event)
        EXPECT_EQ(events(), std::vector<Event>{*GetParam().event}) << GetParam().name;
    else
        EXPECT_TRUE(events().empty()) << GetParam().name;
    EXPECT_EQ(blocked, GetParam().blocks ? 1 : 0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetCaptureRefusalTest,
    ::testing::Values(
        RefusalCase{"not trusted", [](TargetCaptureTest& t) { t.accessibility.trusted = false; }, Event::targetPermission, false},
        RefusalCase{"own application in front", [](TargetCaptureTest& t) { t.bringToFront(t.workspace.ownPid, QStringLiteral("self")); },
                    Event::targetOwnApp, false},
        RefusalCase{"nothing in front", [](TargetCaptureTest& t) { t.workspace.frontmost.reset(); }, Event::targetOwnApp, false},
        RefusalCase{"no focused element", [](TargetCaptureTest& t) { t.accessibility.application(InsertionFixture::kEditorPid)->remove(A::focusedElement); },
                    Event::targetFocus, false},
        RefusalCase{"password field", [](TargetCaptureTest& t) { t.field->set(A::subrole, QStringLiteral("AXSecureTextField")); },
                    Event::targetSecure, true},
        RefusalCase{"secure input held elsewhere", [](TargetCaptureTest& t) { t.secureInput.enabled = true; },
                    Event::targetSecure, true},
        RefusalCase{"unreadable text", [](TargetCaptureTest& t) { t.field->remove(A::value).remove(A::numberOfCharacters); },
                    Event::targetValue, false},
        RefusalCase{"too long", [](TargetCaptureTest& t) { t.field->set(A::value, QString(131073, QLatin1Char('x'))); },
                    Event::targetValue, false},
        RefusalCase{"no selection", [](TargetCaptureTest& t) { t.field->remove(A::selectedTextRange); }, Event::targetSelection, false},
        RefusalCase{"selection not a range", [](TargetCaptureTest& t) { t.field->set(A::selectedTextRange, qint64(3)); },
                    Event::targetSelection, false},
        RefusalCase{"selection beyond the end", [](TargetCaptureTest& t) { t.field->set(A::selectedTextRange, AccessibilityRange{4, 3}); },
                    std::nullopt, false},
        RefusalCase{"application leaves the front during the capture",
                    [](TargetCaptureTest& t) {
                        t.workspace.onFrontmostQuery = [&t](int query) {
                            if (query == 5)
                                t.bringToFront(300, QStringLiteral("org.example.Other"));
                        };
                    },
                    std::nullopt, false},
        RefusalCase{"focus moves during the capture",
                    [](TargetCaptureTest& t) {
                        t.field->beforeRead[A::value] = [&t] { t.focus(FakeElement::textField(QString())); };
                    },
                    std::nullopt, false}));

TEST_F(TargetCaptureTest, ExactlyTheLimitIsCaptured)
{
    field->set(A::value, QString(131072, QLatin1Char('x'))).set(A::selectedTextRange, AccessibilityRange{0, 0});
    EXPECT_TRUE(captureNow());
}

TEST_F(TargetCaptureTest, ManualAccessibilityIsSetOnceForListedApplications)
{
    bringToFront(InsertionFixture::kEditorPid, QStringLiteral("com.anthropic.claudefordesktop"));
    auto application = accessibility.application(InsertionFixture::kEditorPid);
    application->remove(A::focusedElement).settable(A::manualAccessibility);
    application->beforeRead[A::focusedElement] = [&] {
        if (!application->writes.empty())
            application->set(A::focusedElement, ElementRef(field));
    };
    EXPECT_TRUE(captureNow());
    ASSERT_EQ(application->writes.size(), 1u);
    EXPECT_EQ(application->writes[0].first, A::manualAccessibility);

    application->writes.clear();
    application->remove(A::focusedElement);
    secureInput.enabled = true;
    EXPECT_FALSE(captureNow());
    EXPECT_TRUE(application->writes.empty()) << "not while secure input is on";

    secureInput.enabled = false;
    EXPECT_FALSE(captureNow(false)) << "a re-capture does not classify";
    EXPECT_TRUE(application->writes.empty());
}

TEST_F(TargetCaptureTest, IsStillCurrentNamesTheFirstDifference)
{
    const auto target = captureNow();
    ASSERT_TRUE(target);
    receipt.clear();
    EXPECT_TRUE(test::waitFor(capture.isStillCurrent(*target)));
    EXPECT_EQ(receipt.back().second, dictation) << "the re-capture reports to the dictation";

    field->replaceText({6, 0}, QStringLiteral("x"));
    receipt.clear();
    EXPECT_FALSE(test::waitFor(capture.isStillCurrent(*target)));
    EXPECT_EQ(events().back(), Event::targetChangedValue);

    field->set(A::value, QStringLiteral("Hello ")).set(A::selectedTextRange, AccessibilityRange{0, 5});
    EXPECT_FALSE(test::waitFor(capture.isStillCurrent(*target)));
    EXPECT_EQ(events().back(), Event::targetChangedSelection);

    focus(FakeElement::textField(QStringLiteral("Hello ")));
    EXPECT_FALSE(test::waitFor(capture.isStillCurrent(*target)));
    EXPECT_EQ(events().back(), Event::targetChangedField);

    bringToFront(301, QStringLiteral("org.example.Other"));
    focus(field);
    EXPECT_FALSE(test::waitFor(capture.isStillCurrent(*target)));
    EXPECT_EQ(events().back(), Event::targetChangedApp);
}

TEST_F(TargetCaptureTest, CurrentFocusedFieldRefusesSecureFields)
{
    const auto focused = test::waitFor(capture.currentFocusedField());
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->element, field);
    field->set(A::subrole, QStringLiteral("AXSecureTextField"));
    EXPECT_FALSE(test::waitFor(capture.currentFocusedField()));
    field->remove(A::subrole);
    secureInput.enabled = true;
    EXPECT_FALSE(test::waitFor(capture.currentFocusedField()));
}

TEST_F(TargetCaptureTest, RetryReturnsAFirstSuccessWithoutAskingAndStopsWhenToldTo)
{
    int asked = 0;
    auto first = TargetCapture::retryTargetCapture([this] { return attempt(); }, [&] { return ++asked, false; }, {});
    EXPECT_TRUE(test::waitFor(first));
    EXPECT_EQ(asked, 0);

    accessibility.application(InsertionFixture::kEditorPid)->remove(A::focusedElement);
    int attempts = 0;
    auto none = TargetCapture::retryTargetCapture([&] { return ++attempts, attempt(); }, [] { return false; }, {});
    EXPECT_FALSE(test::waitFor(none));
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(TargetCaptureTest, RetryGivesUpAfterTwentyRetriesOrWhenTheFocusArrives)
{
    accessibility.application(InsertionFixture::kEditorPid)->remove(A::focusedElement);
    int attempts = 0;
    std::optional<std::optional<Target>> result;
    auto task = awaitInto(TargetCapture::retryTargetCapture([&] { return ++attempts, attempt(); }, [] { return true; }, {}), result);
    for (int i = 0; i < 10 && !result; ++i)
        clock.advance(Seconds(0.025));
    EXPECT_FALSE(result);
    focus(field);
    clock.advance(Seconds(0.025));
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
    EXPECT_EQ(attempts, 12);

    accessibility.application(InsertionFixture::kEditorPid)->remove(A::focusedElement);
    attempts = 0;
    result.reset();
    auto again = awaitInto(TargetCapture::retryTargetCapture([&] { return ++attempts, attempt(); }, [] { return true; }, {}), result);
    const Seconds start = clock.now();
    for (int i = 0; i < 80 && !result; ++i)
        clock.advance(Seconds(0.01));
    EXPECT_LE((clock.now() - start).count(), 0.52);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_GE(attempts, 20);
    EXPECT_LE(attempts, 21) << "one capture and at most 20 retries, within 0.5 s";
}

TEST_F(TargetCaptureTest, RetryEndsWithNothingWhenCancelledDuringItsPause)
{
    accessibility.application(InsertionFixture::kEditorPid)->remove(A::focusedElement);
    CancelToken token;
    std::optional<std::optional<Target>> result;
    auto task = awaitInto(TargetCapture::retryTargetCapture([&] { return attempt(); }, [] { return true; }, token), result);
    token.cancel();
    test::runUntilIdle();
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
}

TEST_F(TargetCaptureTest, PasteRouteOfATargetIsBlockedOnceItLosesFocus)
{
    const auto target = captureNow();
    ASSERT_TRUE(target);
    EXPECT_EQ(test::waitFor(capture.pasteRoute(*target)), PasteRoute::keyboard);
    focus(FakeElement::textField(QString()));
    EXPECT_EQ(test::waitFor(capture.pasteRoute(*target)), PasteRoute::blocked);
}

TEST_F(TargetCaptureTest, AnApplicationThatStopsAnsweringCostsOneMessagingTimeoutWhileTheLoopTurns)
{
    std::atomic<bool> reached{false};
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    accessibility.application(InsertionFixture::kEditorPid)->beforeRead[A::focusedElement] = [&reached, answered] {
        reached.store(true);
        answered.wait();
    };
    std::optional<std::optional<Target>> result;
    auto task = awaitInto(attempt(), result);
    // Hand-over to the accessibility thread, not a wait for time to pass.
    while (!reached.load())
        QCoreApplication::processEvents();
    {
        HeldWorker hung;
        bool turned = false;
        postToMain([&turned] { turned = true; });
        clock.advance(TargetCapture::messagingTimeout - Seconds(0.01));
        EXPECT_TRUE(turned) << "the main loop keeps turning while the application is asked";
        EXPECT_FALSE(result);
        clock.advance(Seconds(0.01));
        ASSERT_TRUE(result) << "given up at the messaging timeout";
        EXPECT_FALSE(*result);
        EXPECT_EQ(events(), std::vector<Event>{Event::targetFocus});
        answer.set_value();
    }
    test::runUntilIdle();
    receipt.clear();
    EXPECT_TRUE(captureNow()) << "the application answers again";
}

} // namespace
} // namespace cantomelle::test
