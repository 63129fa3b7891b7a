/*
 * Drives the setup flow's functions with tables: which pages come out of given answers and facts,
 * what words and done flag a page reports, and how a page maps to raw text, title and section. A
 * table row is a plain struct handed to a parameterized fixture, whose one test body runs once per
 * row, and the row's name becomes part of the test's name. Page rows carry finished answers and
 * facts. Status rows carry a function that edits a prepared SetupFacts, so a row states only what
 * differs from that baseline.
 */
#include "setup/SetupSteps.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

using enum SetupPage;

// Sets featuresChosen too, so an empty set means "picked nothing" and not "not asked yet". The
// rows below depend on the difference: default answers still expect accessibility, shortcut and
// tryIt, while chosen({}) expects none of them.
SetupAnswers chosen(std::set<SetupFeature> features)
{
    SetupAnswers answers;
    answers.features = std::move(features);
    answers.featuresChosen = true;
    return answers;
}

// The flags are independent, which allows the pair (false, true): sync configured without an
// account, where neither the account nor the sync page may appear.
SetupFacts withAccount(bool configured, bool syncConfigured)
{
    SetupFacts facts;
    facts.accountConfigured = configured;
    facts.syncConfigured = syncConfigured;
    return facts;
}

struct PagesCase {
    const char* name;
    SetupAnswers answers;
    SetupFacts facts;
    // The whole flow in order. Vectors are compared element by element, so a page in the wrong
    // place fails just like a missing one.
    std::vector<SetupPage> pages;
};

class SetupFlowPages : public ::testing::TestWithParam<PagesCase> {};

TEST_P(SetupFlowPages, FollowFeaturesAndAccount)
{
    EXPECT_EQ(setupFlowPages(GetParam().answers, GetParam().facts), GetParam().pages);
    std::vector<SetupPage> steps = GetParam().pages;
    // Derives the expected steps from the same row: pages up to and including features, by
    // enumerator order, go, and so does done. For nothingChosen this leaves microphone, speech,
    // otherApp. Reordering the enumerators changes what this filter drops.
    std::erase_if(steps, [](SetupPage page) { return page <= features || page == done; });
    EXPECT_EQ(setupStepPages(GetParam().answers, GetParam().facts), steps);
}

// Shared by three rows that differ only in their facts, so a difference in their pages comes from
// the account and sync flags: an account brings account and cleanup, and sync appears only with
// both flags set.
const std::set<SetupFeature> kAll { SetupFeature::dictation, SetupFeature::notes, SetupFeature::cleanup,
    SetupFeature::sync };

// Reading the rows against each other gives the rules. Without dictation, accessibility, shortcut
// and tryIt drop out, yet microphone and speech stay even when nothing is chosen. Notes alone
// still gets the account page once an account is configured.
INSTANTIATE_TEST_SUITE_P(Cases, SetupFlowPages,
    ::testing::Values(
        PagesCase { "freshInstall", {}, {},
            { welcome, places, placesDemo, features, microphone, speech, accessibility, shortcut, tryIt, otherApp,
                done } },
        PagesCase { "noAccountWhateverChosen", chosen(kAll), withAccount(false, true),
            { welcome, places, placesDemo, features, microphone, speech, accessibility, shortcut, tryIt, otherApp,
                done } },
        PagesCase { "accountWithEverything", chosen(kAll), withAccount(true, true),
            { welcome, places, placesDemo, features, account, microphone, speech, accessibility, shortcut, tryIt,
                cleanup, sync, otherApp, done } },
        PagesCase { "accountWithoutSyncClient", chosen(kAll), withAccount(true, false),
            { welcome, places, placesDemo, features, account, microphone, speech, accessibility, shortcut, tryIt,
                cleanup, otherApp, done } },
        PagesCase { "withoutDictation", chosen({ SetupFeature::notes }), withAccount(true, true),
            { welcome, places, placesDemo, features, account, microphone, speech, otherApp, done } },
        PagesCase { "nothingChosen", chosen({}), {},
            { welcome, places, placesDemo, features, microphone, speech, otherApp, done } }),
    [](const auto& info) { return std::string(info.param.name); });

struct StatusCase {
    const char* name;
    SetupPage page;
    // Runs on facts whose shortcutReady is already true, and must hold a callable, since calling
    // an empty std::function throws.
    std::function<void(SetupFacts&)> set;
    QString words;
    bool done;
};

class SetupStepStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(SetupStepStatus, GivesWordsAndDone)
{
    SetupFacts facts;
    // Set before the row's function runs, so that function has the last word: shortcutLost turns
    // it back to false.
    facts.shortcutReady = true;
    GetParam().set(facts);
    EXPECT_EQ(setupStepStatus(GetParam().page, facts), GetParam().words);
    EXPECT_EQ(isSetupStepDone(GetParam().page, facts), GetParam().done);
}

// The fact is captured by value because the returned lambda is stored in the row and called long
// after this function's parameter is gone.
auto mic(PermissionFact fact)
{
    return [fact](SetupFacts& facts) { facts.microphone = fact; };
}
auto speechIs(PermissionFact fact)
{
    return [fact](SetupFacts& facts) { facts.speech = fact; };
}
// For rows that test the baseline itself; it fills the place of a callable without changing a
// fact.
void nothing(SetupFacts&) {}

// Where two facts compete, the rows fix which one wins. Cleanup that is on reads "On" even when
// signed out, and "Needs an account" shows only when it is off as well.
INSTANTIATE_TEST_SUITE_P(Cases, SetupStepStatus,
    ::testing::Values(StatusCase { "notSignedIn", account, nothing, "Not signed in", false },
        StatusCase { "signedInNoEmail", account, [](SetupFacts& f) { f.signedIn = true; }, "Signed in", true },
        StatusCase { "signedInAs", account,
            [](SetupFacts& f) {
                f.signedIn = true;
                // The address is shown exactly as stored, neither trimmed nor lower-cased, hence
                // the two spaces after "as" and the trailing one in the expected words.
                f.signedInEmail = QStringLiteral(" Ada@Example.org ");
            },
            "Signed in as  Ada@Example.org ", true },
        StatusCase { "micAllowed", microphone, mic(PermissionFact::allowed), "Allowed", true },
        StatusCase { "micDenied", microphone, mic(PermissionFact::denied), "Didn't open", false },
        StatusCase { "micRestricted", microphone, mic(PermissionFact::restricted), "No microphone found", false },
        StatusCase { "micUndetermined", microphone, mic(PermissionFact::undetermined), "Not asked yet", false },
        StatusCase { "speechAllowed", speech, speechIs(PermissionFact::allowed), "Allowed", true },
        StatusCase { "speechDenied", speech, speechIs(PermissionFact::denied), "Turned off", false },
        StatusCase { "speechRestricted", speech, speechIs(PermissionFact::restricted), "Model not installed", false },
        StatusCase { "speechUndetermined", speech, speechIs(PermissionFact::undetermined), "Not asked yet", false },
        StatusCase { "accessibilityOn", accessibility, [](SetupFacts& f) { f.accessibility = true; }, "On", true },
        StatusCase { "accessibilityOff", accessibility, nothing, "Off", false },
        StatusCase { "shortcutNotConfirmed", shortcut, nothing, "Ready, not confirmed", false },
        StatusCase { "shortcutReady", shortcut, [](SetupFacts& f) { f.shortcutConfirmed = true; }, "Ready", true },
        StatusCase { "shortcutLost", shortcut,
            [](SetupFacts& f) {
                // Losing the shortcut outranks an earlier confirmation: confirmed but not ready
                // gives "Unavailable" and not done.
                f.shortcutConfirmed = true;
                f.shortcutReady = false;
            },
            "Unavailable", false },
        StatusCase { "tryItWorked", tryIt, [](SetupFacts& f) { f.dictated = true; }, "Worked", true },
        StatusCase { "tryItNot", tryIt, nothing, "Not tried yet", false },
        StatusCase { "cleanupNeedsAccount", cleanup, nothing, "Needs an account", false },
        StatusCase { "cleanupSignedOutStillOn", cleanup, [](SetupFacts& f) { f.cleanupOn = true; }, "On", true },
        StatusCase { "cleanupOff", cleanup, [](SetupFacts& f) { f.signedIn = true; }, "Off", false },
        StatusCase { "syncNeedsAccount", sync, nothing, "Needs an account", false },
        StatusCase { "syncPaused", sync, [](SetupFacts& f) { f.signedIn = true; }, "Paused", false },
        StatusCase { "syncOn", sync,
            [](SetupFacts& f) {
                f.signedIn = true;
                f.syncOn = true;
            },
            "On", true },
        StatusCase { "otherAppOptional", otherApp, [](SetupFacts& f) { f.accountConfigured = true; }, "Optional", false },
        StatusCase { "otherAppDone", otherApp,
            [](SetupFacts& f) {
                // Needed for "Done": the row further down that sets only otherAppHandled still
                // expects "Needs an account".
                f.accountConfigured = true;
                f.otherAppHandled = true;
            },
            "Done", true },
        StatusCase { "otherAppWithoutAccounts", otherApp, nothing, "Needs an account", false },
        StatusCase { "otherAppHandledWithoutAccounts", otherApp, [](SetupFacts& f) { f.otherAppHandled = true; },
            "Needs an account", false },
        StatusCase { "welcome", welcome, [](SetupFacts& f) { f.accessibility = true; }, "", false },
        StatusCase { "done", done, nothing, "", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetupPage, ComesFromItsExactRawValueOnly)
{
    EXPECT_EQ(fromRawValue<SetupPage>(QStringView(u"tryIt")), tryIt);
    // Matching is case-sensitive and has no fallback page: a near miss such as "Done" or "tryit"
    // yields nullopt.
    EXPECT_EQ(fromRawValue<SetupPage>(QStringView(u"Done")), std::nullopt);
    EXPECT_EQ(fromRawValue<SetupPage>(QStringView(u"tryit")), std::nullopt);
}

TEST(SetupPage, HasItsTitleAndSection)
{
    EXPECT_EQ(setupPageTitle(account), "Cantomelle account");
    EXPECT_EQ(setupPageTitle(otherApp), "Cantomelle for iPhone");
    // This page's title is just its raw name, unlike the worded titles above.
    EXPECT_EQ(setupPageTitle(placesDemo), "placesDemo");
    EXPECT_EQ(sectionOf(placesDemo), SetupSection::aboutYou);
    EXPECT_EQ(sectionOf(features), SetupSection::picks);
    EXPECT_EQ(sectionOf(otherApp), SetupSection::setUp);
    // The two names differ in type: the using enum at the top covers SetupPage only, so a bare
    // done is the page, and a section must be qualified.
    EXPECT_EQ(sectionOf(done), SetupSection::done);
}

} // namespace
} // namespace cantomelle
