/*
 * Drives the editor with a scripted provider and a manual clock, and checks the state and text it
 * answers with. A request passes the permission check and then the input checks before the
 * provider sees it, and the reply is checked in turn before it may replace the original text. An
 * editor handles one call at a time and stays busy until the provider's call is over, even if its
 * caller has long been answered. Edits run as spawned tasks that write into a shared box, which
 * lets a test move the clock while one is waiting.
 */
#include "ScriptedEditingProvider.h"

#include "livecleanup/cloud/CloudEditingError.h"
#include "livecleanup/editor/ContextualEditor.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;
using namespace cantomelle::test;
using namespace Qt::StringLiterals;
using State = ContextualEditingOutcome::State;

namespace cantomelle {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of the
// type and not in the unnamed one below. Without it a failed comparison would not show the state's
// name.
void PrintTo(ContextualEditingOutcome::State state, std::ostream* out)
{
    *out << stateName(state).toStdString();
}

} // namespace cantomelle

namespace {

// A request that passes every input check, so a test can spoil a single property of it. The
// default text is 17 bytes, and each call makes a new id.
ContextualEditingRequest requestOf(QString original = u"so we met at noon"_s)
{
    ContextualEditingRequest request;
    request.id = QUuid::createUuid();
    request.original = std::move(original);
    request.surface = WritingSurface::message;
    request.locale = u"en-US"_s;
    return request;
}

class ContextualEditorTest : public ManualClockTest {
protected:
    // Starts an edit; its outcome lands in the returned box once the clock and the loop let it.
    std::shared_ptr<std::optional<ContextualEditingOutcome>> start(const ContextualEditingRequest& request,
        EditingPermission permission = EditingPermission::cloudAllowed, Seconds timeout = Seconds(4))
    {
        auto box = std::make_shared<std::optional<ContextualEditingOutcome>>();
        // The task takes its own copy of the `editor` pointer, so a test may put another editor
        // into the member while this edit is still running.
        m_tasks.push_back(spawn([editor = editor, request, permission, timeout, box](CancelToken token) {
            return awaitOutcome(editor, request, permission, timeout, token, box);
        }));
        runUntilIdle();
        return box;
    }

    // Never moves the clock, so it suits only edits that end without time passing. If the edit is
    // still waiting, the expectation fails and a default outcome is returned instead of reading an
    // empty box.
    ContextualEditingOutcome run(const ContextualEditingRequest& request,
        EditingPermission permission = EditingPermission::cloudAllowed, Seconds timeout = Seconds(4))
    {
        auto box = start(request, permission, timeout);
        runUntilIdle();
        EXPECT_TRUE(box->has_value());
        return box->value_or(ContextualEditingOutcome {});
    }

    void TearDown() override
    {
        // 60 s is beyond the longest scripted delay of 5 s and the longest timeout of 30 s, so the
        // edits left waiting can end before their handles are dropped.
        clock.advance(Seconds(60));
        runUntilIdle();
        m_tasks.clear();
        ManualClockTest::TearDown();
    }

    // Takes its arguments by value because a coroutine's frame keeps copies of those. The lambda
    // that calls it may be gone by the time the edit resumes, and references into it would dangle.
    static QCoro::Task<void> awaitOutcome(std::shared_ptr<ContextualEditor> editor, ContextualEditingRequest request,
        EditingPermission permission, Seconds timeout, CancelToken token,
        std::shared_ptr<std::optional<ContextualEditingOutcome>> box)
    {
        QCoro::Task<ContextualEditingOutcome> editing = editor->edit(request, permission, timeout, token);
        box->emplace(co_await editing);
    }

    std::shared_ptr<ScriptedEditingProvider> provider = std::make_shared<ScriptedEditingProvider>();
    // Built from `provider`, which therefore has to be declared first.
    std::shared_ptr<ContextualEditor> editor = std::make_shared<ContextualEditor>(provider);
    // In the order the edits were started, so `back()` is the latest and the one to cancel.
    std::vector<TaskHandle<void>> m_tasks;
};

struct CheckCase {
    const char* name;
    // Changes a valid request in place; `keep` leaves it as it is, for rows about the permission
    // or the timeout.
    std::function<void(ContextualEditingRequest&)> shape;
    EditingPermission permission = EditingPermission::cloudAllowed;
    Seconds timeout { 4 };
    State expected;
};

class EditorInputCheck : public ContextualEditorTest, public ::testing::WithParamInterface<CheckCase> { };

TEST_P(EditorInputCheck, AnswersWithoutTheProviderOrThroughIt)
{
    const CheckCase& c = GetParam();
    ContextualEditingRequest request = requestOf();
    c.shape(request);
    const ContextualEditingOutcome outcome = run(request, c.permission, c.timeout);
    EXPECT_EQ(outcome.state, c.expected);
    // Holds for the edited rows too. Nothing is scripted here, so the provider's default reply has
    // to be the original text.
    EXPECT_EQ(outcome.text, request.original);
    // A refused request must not reach the provider at all; only the edited rows make a call.
    EXPECT_EQ(provider->requests().size(), c.expected == State::edited ? 1u : 0u);
}

void keep(ContextualEditingRequest&) { }

// Both upper limits are inclusive: 30 s passes and a nanosecond more does not, 5000 bytes pass and
// 5001 do not. The 5001 are 4999 letters and an accented one that takes two bytes in UTF-8, so the
// text has only 5000 characters. The disabled row also has an empty original and a zero timeout,
// and its `notAuthorized` shows that permission is looked at before the input.
INSTANTIATE_TEST_SUITE_P(Requests, EditorInputCheck,
    ::testing::Values(CheckCase { "ZeroTimeout", keep, EditingPermission::cloudAllowed, Seconds(0), State::invalidInput },
        CheckCase { "ThirtySecondsAndANanosecond", keep, EditingPermission::cloudAllowed, Seconds(30.000000001),
            State::invalidInput },
        CheckCase { "ThirtySeconds", keep, EditingPermission::cloudAllowed, Seconds(30), State::edited },
        CheckCase { "BlankOriginal", [](auto& r) { r.original = u" \n\t "_s; }, EditingPermission::cloudAllowed,
            Seconds(4), State::invalidInput },
        CheckCase { "Original5000Bytes", [](auto& r) { r.original = QString(5000, u'a'); },
            EditingPermission::cloudAllowed, Seconds(4), State::edited },
        CheckCase { "Original5001Bytes", [](auto& r) { r.original = QString(4999, u'a') + u"é"_s; },
            EditingPermission::cloudAllowed, Seconds(4), State::invalidInput },
        CheckCase { "OriginalWithNul", [](auto& r) { r.original += QChar(u'\0'); }, EditingPermission::cloudAllowed,
            Seconds(4), State::invalidInput },
        CheckCase { "LocaleWithSpace", [](auto& r) { r.locale = u"en US"_s; }, EditingPermission::cloudAllowed,
            Seconds(4), State::invalidInput },
        CheckCase { "EmptyLocale", [](auto& r) { r.locale.clear(); }, EditingPermission::cloudAllowed, Seconds(4),
            State::invalidInput },
        CheckCase { "Locale65Bytes", [](auto& r) { r.locale = QString(65, u'a'); }, EditingPermission::cloudAllowed,
            Seconds(4), State::invalidInput },
        CheckCase { "DisabledBeforeInputChecks", [](auto& r) { r.original.clear(); }, EditingPermission::disabled,
            Seconds(0), State::notAuthorized },
        CheckCase { "OnDeviceOnlyForACloudEditor", keep, EditingPermission::onDeviceOnly, Seconds(4),
            State::notAuthorized }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContextualEditorTest, ACancelledCallerWithAnInvalidRequestGetsCancelled)
{
    // The empty original alone would give `invalidInput`, so the state expected below shows that
    // cancellation is checked first.
    ContextualEditingRequest request = requestOf(u""_s);
    std::optional<ContextualEditingOutcome> outcome;
    CancelToken cancelled;
    cancelled.cancel();
    // Calls the editor directly, because `start` passes the token of the spawned task and this
    // test needs one that is already cancelled.
    QCoro::Task<void> waiting = awaitInto(editor->edit(request, EditingPermission::cloudAllowed, Seconds(4), cancelled), outcome);
    runUntilIdle();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->state, State::cancelled);
}

TEST_F(ContextualEditorTest, AnEditKeepsTheRepliedSpaces)
{
    provider->script({ u"  So we met at noon.  "_s });
    const ContextualEditingOutcome outcome = run(requestOf());
    EXPECT_EQ(outcome.state, State::edited);
    EXPECT_EQ(outcome.text, u"  So we met at noon.  "_s);
    EXPECT_FALSE(editor->isEditing());
}

TEST_F(ContextualEditorTest, ALateAnswerIsDroppedAndKeepsTheEditorBusyUntilItArrives)
{
    // The reply takes 5 s against a timeout of 4 s. The last flag makes the call run its full time
    // although the edit has given up on it.
    provider->script({ u"So we met at noon."_s, Seconds(5), nullptr, std::nullopt, true });
    const ContextualEditingRequest first = requestOf();
    auto timedOut = start(first);
    clock.advance(Seconds(4));
    runUntilIdle();
    ASSERT_TRUE(timedOut->has_value());
    EXPECT_EQ((*timedOut)->state, State::timeout);
    EXPECT_EQ((*timedOut)->text, first.original);
    EXPECT_TRUE(editor->isEditing());

    // At 4.5 s the caller has its answer but the provider's call is still open, so a new edit is
    // turned away. At 5 s the call ends and the next edit goes through.
    clock.advance(Seconds(0.5));
    EXPECT_EQ(run(requestOf()).state, State::busy);

    clock.advance(Seconds(0.5));
    runUntilIdle();
    EXPECT_FALSE(editor->isEditing());
    EXPECT_EQ(run(requestOf()).state, State::edited);
}

TEST_F(ContextualEditorTest, ASecondEditWhileTheFirstRunsIsBusy)
{
    provider->script({ u"So we met at noon."_s, Seconds(1) });
    auto first = start(requestOf());
    // The busy answer comes without the clock moving, and the running edit is left alone: it still
    // succeeds below.
    EXPECT_EQ(run(requestOf()).state, State::busy);
    clock.advance(Seconds(1));
    runUntilIdle();
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ((*first)->state, State::edited);
}

TEST_F(ContextualEditorTest, FailuresOfTheProvider)
{
    // The three failures go through one editor in turn, so each must also leave it free, or the
    // next would answer `busy`. A thrown `Cancelled` is reported as cancelled, while another
    // provider error counts as failed.
    provider->script({ {}, Seconds(0), std::make_exception_ptr(Cancelled {}) });
    EXPECT_EQ(run(requestOf()).state, State::cancelled);
    provider->script({ {}, Seconds(0), std::make_exception_ptr(CloudEditingError(CloudEditingError::Kind::unavailable)) });
    EXPECT_EQ(run(requestOf()).state, State::failed);
    // The last field gives the reply an id of its own, which does not match the request's, so the
    // text is refused although it is fine in itself.
    provider->script({ u"So we met."_s, Seconds(0), nullptr, QUuid::createUuid() });
    const ContextualEditingRequest request = requestOf();
    const ContextualEditingOutcome outcome = run(request);
    EXPECT_EQ(outcome.state, State::invalidResponse);
    EXPECT_EQ(outcome.text, request.original);
}

TEST_F(ContextualEditorTest, CancelActiveAnswersTheWaitingCallerAtOnce)
{
    provider->script({ u"So we met at noon."_s, Seconds(3) });
    const ContextualEditingRequest request = requestOf();
    auto waiting = start(request);
    editor->cancelActive();
    runUntilIdle();
    ASSERT_TRUE(waiting->has_value());
    EXPECT_EQ((*waiting)->state, State::cancelled);
    EXPECT_EQ((*waiting)->text, request.original);
    // The provider was asked to stop, so its call is over without waiting for the clock.
    EXPECT_FALSE(editor->isEditing());
}

TEST_F(ContextualEditorTest, CancellingTheCallerAnswersCancelled)
{
    provider->script({ u"So we met at noon."_s, Seconds(3) });
    auto waiting = start(requestOf());
    // Cancels the task's token, which `start` handed on to the editor. The box is still filled:
    // cancellation comes back as a state and not as an exception that would skip the `emplace`.
    m_tasks.back().cancel();
    runUntilIdle();
    ASSERT_TRUE(waiting->has_value());
    EXPECT_EQ((*waiting)->state, State::cancelled);
}

TEST_F(ContextualEditorTest, AFreshEditorIsNotBusyWithAnotherEditorsCall)
{
    provider->script({ u"So we met at noon."_s, Seconds(5), nullptr, std::nullopt, true });
    auto first = start(requestOf());
    clock.advance(Seconds(4));
    runUntilIdle();
    // At 4 s the first call is still open for another second. Being busy belongs to the editor and
    // not to the provider, so a new editor on the same provider can work at once.
    const auto fresh = std::make_shared<ContextualEditor>(provider);
    editor = fresh;
    EXPECT_EQ(run(requestOf()).state, State::edited);
}

// What is typed into the user's field, a terminal among them, passes these checks first.
struct ReplyCase {
    const char* name;
    // Gets the original because the length limit of a reply depends on it.
    std::function<QString(const QString& original)> reply;
    State expected;
};

class EditorReplyCheck : public ContextualEditorTest, public ::testing::WithParamInterface<ReplyCase> { };

TEST_P(EditorReplyCheck, TypesOnlyAPlainReply)
{
    const ContextualEditingRequest request = requestOf();
    const QString reply = GetParam().reply(request.original);
    provider->script({ reply });
    const ContextualEditingOutcome outcome = run(request);
    EXPECT_EQ(outcome.state, GetParam().expected);
    EXPECT_EQ(outcome.text, GetParam().expected == State::edited ? reply : request.original);
}

// The longest reply allowed for an original: the default 17 bytes give 2 * 17 + 80 = 114. One
// letter more, 115, is refused.
QString maxGrowth(const QString& original)
{
    return QString(2 * original.toUtf8().size() + 80, u'a');
}

// In a terminal an escape character or U+009B can begin a control sequence, and a carriage return
// can submit the line, so a reply with one of them is refused whole and not stripped. Tabs and
// line feeds are the control characters that pass here.
INSTANTIATE_TEST_SUITE_P(Replies, EditorReplyCheck,
    ::testing::Values(ReplyCase { "Escape", [](const QString&) { return u"So we met\x1b]0;x\x07."_s; }, State::invalidResponse },
        ReplyCase { "CarriageReturn", [](const QString&) { return u"So we met\rrm -rf ~"_s; }, State::invalidResponse },
        ReplyCase { "C1Control", [](const QString&) { return u"So we met\u009b31m."_s; }, State::invalidResponse },
        ReplyCase { "Delete", [](const QString&) { return u"So we met\x7f."_s; }, State::invalidResponse },
        ReplyCase { "TwiceTheOriginalAnd81Bytes", [](const QString& o) { return maxGrowth(o) + u'a'; },
            State::invalidResponse },
        ReplyCase { "TwiceTheOriginalAnd80Bytes", maxGrowth, State::edited },
        ReplyCase { "Blank", [](const QString&) { return u" \n "_s; }, State::invalidResponse },
        ReplyCase { "Nul", [](const QString&) { return u"So we met\u0000."_s; }, State::invalidResponse },
        ReplyCase { "TabsAndLineFeeds", [](const QString&) { return u"So we met\n\tat noon."_s; }, State::edited }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
