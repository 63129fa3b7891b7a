/*
 * Runs whole dictations, from listening to the inserted text, with the cloud played by a scripted
 * backend and time by a clock the tests move themselves. Replies and permission are set before the
 * dictation starts. The results are read from the history entry, the receipt, the inserted text
 * and the number of requests sent. When an edit fails, the text made by the rules must go in
 * instead.
 */
#include "ScriptedCloudBackend.h"

#include "dictation/StopSideFixture.h"
#include "livecleanup/final/FinalCleanup.h"
#include "livecleanup/final/FinalCleanupRules.h"
#include "livecleanup/live/RecorderLiveCleanup.h"

#include <gtest/gtest.h>

#include <functional>

namespace cantomelle::test {
namespace {

using namespace Qt::StringLiterals;

const QString kSpoken = u"see you at noon"_s;

// A dictation in English with the light style whose live cleanup and final cleanup may take
// the cloud route over the scripted backend.
class CloudRouteTest : public StopSideTest {
protected:
    void SetUp() override
    {
        StopSideTest::SetUp();
        // With the language model unavailable, an edit has to come from the scripted backend.
        languageModel.available = false;
        RecorderCleanupHooks hooks;
        hooks.finalCleanup = runFinalCleanup;
        live = &RecorderLiveCleanup::install(*recorder, hooks, backend.provider);
        // Comes last because it moves hooks away; the final cleanup must be set and install called
        // before it.
        recorder->setCleanupHooks(std::move(hooks));
    }

    // setData takes a whole library, so the current one is copied, extended and put back. Call it
    // before the dictation that should use the word.
    void addWord(const QString& spoken, const QString& written)
    {
        LibraryData library = store->data();
        library.words.push_back({ QUuid::createUuid(), spoken, written });
        store->setData(library);
    }
    // Listens, hears `text`, lets the user pause for `pause`, stops and gives the final text.
    void dictateWith(const QString& text, Seconds pause = Seconds(0))
    {
        listen();
        hear(text);
        // Moves in small steps and runs the loop after each, so that work falling due during the
        // pause starts then, as it would for a real speaker. With a grant, a pause of one second
        // is enough for the gate to be asked; without a pause it is not.
        for (Seconds paused { 0 }; paused < pause; paused += Seconds(0.05)) {
            clock.advance(Seconds(0.05));
            runUntilIdle();
        }
        recorder->toggle();
        // The final text comes only after the stop.
        hear(text, true);
    }
    // Moves the clock on until the dictation is delivered, at most `longest`.
    void deliverWithin(Seconds longest)
    {
        // The loop runs before each step of the clock, so finished work is delivered before more
        // time passes. It ends early once the recorder is idle; the limit only keeps a stuck
        // dictation from looping for good.
        for (Seconds waited { 0 }; recorder->busy() && waited <= longest; waited += Seconds(0.05)) {
            runUntilIdle();
            clock.advance(Seconds(0.05));
        }
        runUntilIdle();
        ASSERT_FALSE(recorder->busy());
    }
    // What the rules make of the spoken text when the edit does not succeed.
    QString ruleText() const
    {
        // The expected text is worked out with the cleanup's own rules and the current dictionary
        // instead of being written out, so a change to the rules does not break these tests.
        return RecordingWritingContext {}.applyLayout(
            fallbackRuleChain(kSpoken, CleanupStyle::light, u"en-US"_s, recorder->cleanupDictionary(u"en-US"_s)),
            u"en-US"_s);
    }

    ScriptedCloudBackend backend;
    RecorderLiveCleanup* live = nullptr;
};

// One dictation: what to prepare, how long to pause, and the state, path, text and request counts
// that must follow. The counts are exact, so an extra request fails the case as much as a missing
// one.
struct RouteCase {
    const char* name;
    // Runs after SetUp and before listening. Nothing is granted unless this does it.
    std::function<void(WritingPreferenceState&, ScriptedCloudBackend&)> arrange;
    Seconds pause;
    QString key;
    QString path;
    // The text typed; the rule text when empty.
    QString typed;
    std::size_t gateRequests;
    std::size_t cleanupRequests;
};

void PrintTo(const RouteCase& c, std::ostream* out)
{
    *out << c.name;
}

class CloudRoutes : public CloudRouteTest, public ::testing::WithParamInterface<RouteCase> { };

TEST_P(CloudRoutes, EndAsTheTableSays)
{
    const RouteCase& c = GetParam();
    c.arrange(preference, backend);
    dictateWith(kSpoken, c.pause);
    // Six seconds leave room for the slowest case, in which the edit times out before its reply is
    // due at 4.5 seconds.
    deliverWithin(Seconds(6));

    // Fatal, because the entry is dereferenced below.
    ASSERT_TRUE(historyEntry());
    EXPECT_EQ(historyEntry()->cleanupState, c.key);
    EXPECT_EQ(receiptField("cleanupPath"), c.path);
    EXPECT_EQ(inserted(), c.typed.isEmpty() ? ruleText() : c.typed);
    EXPECT_EQ(backend.gateBodies.size(), c.gateRequests);
    EXPECT_EQ(backend.cleanupBodies.size(), c.cleanupRequests);
    // Checked for every case, since no control character from a reply may reach the text field.
    EXPECT_FALSE(inserted().contains(QChar(0x1b)));
}

INSTANTIATE_TEST_SUITE_P(Dictations, CloudRoutes,
    ::testing::Values(
        RouteCase { "NoGrant", [](WritingPreferenceState&, ScriptedCloudBackend&) {}, Seconds(1), u"unavailable"_s, u"fresh"_s,
            u"see you at noon"_s, 0, 0 },
        RouteCase { "TheGateFoundItClean",
            [](WritingPreferenceState&, ScriptedCloudBackend& backend) {
                backend.grant();
                backend.gateReplies.push_back({ std::nullopt, Seconds(0), false });
            },
            Seconds(1), u"gate:clean"_s, u"gated"_s, u"see you at noon"_s, 1, 0 },
        RouteCase { "Edited",
            [](WritingPreferenceState&, ScriptedCloudBackend& backend) {
                backend.grant();
                // No gate reply is queued, yet one gate request is counted: the backend's default
                // answer lets the edit go ahead.
                backend.cleanupReplies.push_back({ u"See you at noon!"_s });
            },
            Seconds(1), u"contextual:cloud:edited"_s, u"contextual"_s, u"See you at noon!"_s, 1, 1 },
        RouteCase { "TheExchangeFails",
            [](WritingPreferenceState&, ScriptedCloudBackend& backend) {
                backend.grant();
                backend.cleanupReplies.push_back({ std::nullopt, Seconds(0), true, true });
            },
            Seconds(0), u"original:contextual:failed"_s, u"contextual"_s, {}, 0, 1 },
        RouteCase { "TheReplyComesAfterFourSeconds",
            [](WritingPreferenceState&, ScriptedCloudBackend& backend) {
                backend.grant();
                backend.cleanupReplies.push_back({ u"See you at noon!"_s, Seconds(4.5) });
            },
            Seconds(0), u"original:contextual:timeout"_s, u"contextual"_s, {}, 0, 1 },
        RouteCase { "AnEscapeSequence",
            [](WritingPreferenceState&, ScriptedCloudBackend& backend) {
                backend.grant();
                // One control character makes the whole reply invalid. It is not stripped out to
                // save the rest, and the rule text goes in.
                backend.cleanupReplies.push_back({ u"See you\x1b[2J at noon"_s });
            },
            Seconds(0), u"original:contextual:invalidResponse"_s, u"contextual"_s, {}, 0, 1 },
        RouteCase { "TenTimesTheDictation",
            [](WritingPreferenceState&, ScriptedCloudBackend& backend) {
                backend.grant();
                // The 15 spoken characters come back as 150, too long to be an edit of what was
                // said, so the reply is refused.
                backend.cleanupReplies.push_back({ kSpoken.repeated(10) });
            },
            Seconds(0), u"original:contextual:invalidResponse"_s, u"contextual"_s, {}, 0, 1 },
        RouteCase { "TheUnchangedStyle",
            [](WritingPreferenceState& preference, ScriptedCloudBackend& backend) {
                // The grant is given here too, so the absence of requests is due to the style
                // alone.
                backend.grant();
                preference.style = WritingPreferenceStyle::unchanged;
            },
            Seconds(0), u"unchanged"_s, u"contextual"_s, u"see you at noon"_s, 0, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloudRouteTest, WithoutDictionaryConsentTheWordsTravelNotButStillApply)
{
    backend.grant(false);
    addWord(u"noon"_s, u"NOON"_s);
    // The reply has a plain "noon" while the inserted text has "NOON": the word is applied on this
    // side after the edit, although the request carried an empty dictionary.
    backend.cleanupReplies.push_back({ u"See you at noon."_s });
    dictateWith(kSpoken);
    deliverWithin(Seconds(6));

    ASSERT_EQ(backend.cleanupBodies.size(), 1u);
    EXPECT_TRUE(backend.cleanupBodies.front().contains(R"("dictionary":[])"));
    EXPECT_EQ(historyEntry()->cleanupState, u"contextual:cloud:edited"_s);
    EXPECT_EQ(inserted(), u"See you at NOON."_s);
}

// An exchange that outlives its edit keeps the provider busy; the fresh editor that takes the
// final edit is then refused, and the rule text goes in.
TEST_F(CloudRouteTest, AnExchangeStuckPastItsEditLeavesTheRuleText)
{
    backend.grant();
    backend.cleanupReplies.push_back({ u"Never typed."_s, Seconds(30), false, false, true });
    listen();
    // The shared pointer keeps this editor alive for the check that it is still editing after its
    // edit was given up.
    const std::shared_ptr<ContextualEditor> editor = live->dictation().editingRoute()->editor;
    ContextualEditingRequest earlier;
    earlier.id = QUuid::createUuid();
    earlier.original = u"an earlier piece of the dictation"_s;
    earlier.locale = u"en-US"_s;
    std::optional<ContextualEditingOutcome> abandoned;
    // The task is kept in a variable while it runs; its outcome lands in abandoned once the half
    // second allowed for the edit is over.
    QCoro::Task<void> editing = awaitInto(
        editor->edit(earlier, EditingPermission::cloudAllowed, Seconds(0.5), CancelToken {}), abandoned);
    runUntilIdle();
    clock.advance(Seconds(0.5));
    runUntilIdle();
    ASSERT_TRUE(abandoned);
    // The edit has returned, but its exchange still waits for a reply 30 seconds away. That is the
    // busy state the next edit has to meet.
    ASSERT_TRUE(editor->isEditing());

    hear(kSpoken);
    recorder->toggle();
    hear(kSpoken, true);
    // Three seconds are enough only because the refusal is immediate and does not wait for the
    // stuck exchange.
    deliverWithin(Seconds(3));
    EXPECT_EQ(historyEntry()->cleanupState, u"original:contextual:failed"_s);
    EXPECT_EQ(inserted(), ruleText());
    EXPECT_EQ(backend.cleanupBodies.size(), 1u) << "the fresh editor's request is refused before it is sent";
    // Lets the stuck exchange come to its end before the fixture is taken down.
    clock.advance(Seconds(30));
    runUntilIdle();
}

TEST_F(CloudRouteTest, CancelDuringTheEditDeliversNothing)
{
    backend.grant();
    backend.cleanupReplies.push_back({ u"See you at noon!"_s, Seconds(3) });
    dictateWith(kSpoken);
    // Ten steps make half a second: long enough for the request to go out, well short of the reply
    // at three seconds.
    for (int step = 0; step < 10; ++step) {
        clock.advance(Seconds(0.05));
        runUntilIdle();
    }
    ASSERT_EQ(backend.cleanupBodies.size(), 1u);
    recorder->cancel(u"Cancelled"_s);
    // Goes past the time of the reply, so a late answer that was still delivered after the cancel
    // would show up here.
    clock.advance(Seconds(5));
    runUntilIdle();
    EXPECT_TRUE(insertions.empty());
    EXPECT_FALSE(recorder->busy());
}

} // namespace
} // namespace cantomelle::test
