/*
 * Runs a whole Updater on the fixture's fakes, from the decision to start, through the delegate's
 * filter, to the gate that downloads and verifies an archive before the user sees it. A test calls
 * `make`, offers an item or asks for a check, and lets the event loop run where the outcome
 * arrives later. Results are read from the log, from the framework's ordered call list, and from
 * what its `updater` and `standard` objects recorded.
 */
#include "UpdaterFixture.h"

#include "support/Warnings.h"
#include "updates/CheckForUpdatesCommand.h"
#include "updates/UpdateFoundGate.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// A reason for the updater to stay off, together with the only line it may log about it.
struct StopCase {
    const char* name;
    // The changes reach `make` in two ways: build and settings are passed as arguments, while the
    // signature and startError are fixture members it reads itself.
    std::function<void(UpdaterBuild&, Json&, FakeCodeSignature&, std::optional<QString>& startError)> change;
    const char* line;
    // Set for the stops that are logged as warnings; the refusals by UpdatePolicy in this table
    // are not.
    bool warning;
};

void PrintTo(const StopCase& c, std::ostream* out)
{
    *out << c.name;
}

// UpdaterFixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UpdaterStopTest : public UpdaterFixture, public ::testing::WithParamInterface<StopCase> { };

TEST_P(UpdaterStopTest, StaysOffWithItsLine)
{
    UpdaterBuild build { .websiteRelease = true };
    Json settings = releaseSettings();
    GetParam().change(build, settings, *signature, startError);
    // Must exist before `make` logs the line, and the optional keeps it alive beyond the `if`.
    std::optional<ExpectWarning> expected;
    if (GetParam().warning)
        expected.emplace(QString::fromLatin1(GetParam().line));
    const auto updater = make(build, settings);
    EXPECT_FALSE(updater->available());
    EXPECT_FALSE(updater->canCheckForUpdates());
    EXPECT_FALSE(CheckForUpdatesCommand::shown(updater.get()));
    // Comparing the complete list also shows that no "Updater on" line slipped in.
    EXPECT_EQ(updateLines(), QStringList { QString::fromLatin1(GetParam().line) });
}

// The rows reach three stages: a refusal by UpdatePolicy, a failure to prepare the check, and a
// framework that does not start.
INSTANTIATE_TEST_SUITE_P(Cases, UpdaterStopTest,
    ::testing::Values(StopCase { "testHost", [](auto& b, auto&, auto&, auto&) { b.testHost = true; },
                          "Updater off: testHost", false },
        StopCase {
            "debugBuild", [](auto& b, auto&, auto&, auto&) { b.debugBuild = true; }, "Updater off: debugBuild", false },
        StopCase { "notWebsiteRelease", [](auto& b, auto&, auto&, auto&) { b.websiteRelease = false; },
            "Updater off: notWebsiteRelease", false },
        StopCase { "automaticInstall",
            [](auto&, auto& s, auto&, auto&) { s[UpdateSettings::allowsAutomaticUpdates] = true; },
            "Updater off: automaticInstall", false },
        StopCase { "keyNotAPoint",
            [](auto&, auto& s, auto&, auto&) {
                // These are 32 bytes, the length UpdatePolicy asks for, so the key gets past it
                // and the stop comes from the later preparation.
                s[UpdateSettings::publicEDKey] = QByteArray(32, '\xff').toBase64().toStdString();
            },
            "Updater off: the update check could not be prepared", true },
        StopCase { "noOwnRequirement", [](auto&, auto&, auto& c, auto&) { c.setOwnRequirement(std::nullopt); },
            "Updater off: the update check could not be prepared", true },
        StopCase { "frameworkDoesNotStart",
            [](auto&, auto&, auto&, auto& e) {
                e = QStringLiteral("No update framework is available on this system.");
            },
            "Updater did not start: No update framework is available on this system.", true }),
    [](const auto& info) { return std::string(info.param.name); });

// Shown and enabled are separate: while the framework cannot check, the command stays visible but
// disabled. In UpdaterStopTest, where the updater is unavailable, it is hidden.
TEST_F(UpdaterFixture, StartsAndFollowsWhetherItCanCheck)
{
    const auto updater = make();
    ASSERT_TRUE(updater->available());
    EXPECT_EQ(updateLines(), QStringList { QStringLiteral("Updater on: CantomelleWebsiteReleaseBuild/v1") });
    EXPECT_TRUE(updater->canCheckForUpdates());
    EXPECT_TRUE(CheckForUpdatesCommand::enabled(updater.get()));
    framework->updater->setCanCheck(false);
    // Gives a change that travels through the event loop time to arrive before the command is
    // asked.
    runUntilIdle();
    EXPECT_TRUE(CheckForUpdatesCommand::shown(updater.get()));
    EXPECT_FALSE(CheckForUpdatesCommand::enabled(updater.get()));
    framework->updater->setCanCheck(true);
    runUntilIdle();
    EXPECT_TRUE(CheckForUpdatesCommand::enabled(updater.get()));
    CheckForUpdatesCommand::perform(*updater);
    EXPECT_EQ(framework->calls->last(), QStringLiteral("checkForUpdates"));
}

TEST_F(UpdaterFixture, AStoredFeedIsRemovedAndItsHostLogged)
{
    // The second address has no host, so the log line must say so in words instead of leaving the
    // brackets empty.
    for (const auto& [stored, host] : std::vector<std::pair<QUrl, QString>> {
             { QUrl(QStringLiteral("https://evil.example/appcast.xml")), QStringLiteral("evil.example") },
             { QUrl(QStringLiteral("file:///feed.xml")), QStringLiteral("no host") } }) {
        storedFeed = stored;
        // Created anew in each round and ahead of `make`, during which the warning is logged.
        const ExpectWarning removed(QStringLiteral("Removed a stored update feed URL"));
        const auto updater = make();
        EXPECT_TRUE(updateLines().contains(
            QStringLiteral("Removed a stored update feed URL (%1); only the built-in feed is used.").arg(host)));
        EXPECT_FALSE(framework->updater->storedFeed);
        // Clearing must be the call directly before the start, so that the framework never starts
        // on the stored address.
        EXPECT_EQ(framework->calls->indexOf(QStringLiteral("clearFeedURL")),
            framework->calls->indexOf(QStringLiteral("start")) - 1);
    }
}

// The stored feed is set after the start here, so the removal done in `make` cannot help; the feed
// has to be examined again at each check.
TEST_F(UpdaterFixture, NoCheckRunsAgainstAnotherFeed)
{
    const auto updater = make();
    // Differs from the built-in address only by its query, so a near match is refused as well.
    framework->updater->storedFeed = QUrl(QStringLiteral("https://cantomelle.org/linux/appcast.xml?x"));
    updater->checkForUpdates();
    EXPECT_EQ(framework->calls->last(), QStringLiteral("checkRefused feed"));
    // The refusal does not stick: once the stored feed is gone, the same updater checks again.
    framework->updater->storedFeed.reset();
    updater->checkForUpdates();
    EXPECT_EQ(framework->calls->last(), QStringLiteral("checkForUpdates"));
}

// The archive and its signature are good, and only the http link to the notes is wrong. The
// refusal comes before the gate, which is why the archive is never requested.
TEST_F(UpdaterFixture, AnItemTheDelegateRefusesIsNeverShown)
{
    const auto updater = make();
    UpdateItem item = serve(archives.release(QStringLiteral("release.zip")));
    item.releaseNotesURL = QUrl(QStringLiteral("http://cantomelle.org/notes"));
    const ExpectWarning refused(QStringLiteral("Update item refused: link"));
    framework->updater->offer(item, true);
    runUntilIdle();
    EXPECT_EQ(framework->updater->delegateRefusals, std::vector<QString> { QStringLiteral("item(link)") });
    EXPECT_FALSE(framework->standard->shownItem);
    EXPECT_EQ(backend.hits(kPath), 0);
}

// The item with a signature that is well formed but not the archive's.
UpdateItem tampered(UpdateItem item)
{
    // Still 64 bytes in valid base64, so checkItem has no objection and the refusal can only come
    // from verifying the downloaded archive.
    item.rawProperties["enclosure"][UpdateItem::edSignatureAttribute] = QByteArray(64, '\x05').toBase64().toStdString();
    return item;
}

// Nobody asked for this check, so the failure leaves a warning in the log and a dismissal, but
// nothing on screen.
TEST_F(UpdaterFixture, ABadArchiveInTheBackgroundIsDismissedUnseen)
{
    const auto updater = make();
    const UpdateItem item = tampered(serve(archives.release(QStringLiteral("release.zip"))));
    const ExpectWarning refused(QStringLiteral("Update refused before download: the update archive EdDSA signature"));
    framework->updater->offer(item, false);
    // Download and verification finish later. ASSERT ends the test on a timeout instead of going
    // on with results that never came.
    ASSERT_TRUE(processEventsUntil([&] { return !framework->updater->choices.empty(); }));
    EXPECT_EQ(framework->updater->choices, std::vector<UpdateChoice> { UpdateChoice::dismiss });
    EXPECT_FALSE(framework->standard->shownItem);
    EXPECT_FALSE(framework->standard->shownError);
    EXPECT_EQ(refused.seen(), 1);
}

// The same archive as in the background case; only the `true` passed to `offer` differs, and it
// turns the silent dismissal into an error the user must acknowledge.
TEST_F(UpdaterFixture, ABadArchiveTheUserAskedForShowsTheErrorThenDismisses)
{
    const auto updater = make();
    const UpdateItem item = tampered(serve(archives.release(QStringLiteral("release.zip"))));
    const ExpectWarning refused(QStringLiteral("Update refused before download"));
    framework->updater->offer(item, true);
    ASSERT_TRUE(processEventsUntil([&] { return framework->standard->shownError.has_value(); }));
    EXPECT_EQ(framework->standard->shownError->domain, QStringLiteral("org.cantomelle.Cantomelle.updates"));
    EXPECT_EQ(framework->standard->shownError->code, 1);
    EXPECT_EQ(framework->standard->shownError->description,
        QStringLiteral("This update could not be verified, so it was not installed. Please try again later or "
                       "download Cantomelle from cantomelle.org."));
    EXPECT_TRUE(framework->updater->choices.empty()) << "dismissed only once acknowledged";
    // Plays the user closing the error. The framework gets its answer only now, which is why the
    // choices had to be empty before.
    framework->standard->acknowledgement();
    EXPECT_EQ(framework->updater->choices, std::vector<UpdateChoice> { UpdateChoice::dismiss });
    EXPECT_FALSE(framework->standard->shownItem);
}

// The gate sits between the framework and the standard interface: after verification it passes the
// item on, then returns the user's choice unchanged.
TEST_F(UpdaterFixture, AGoodArchiveShowsTheUpdateAndTheChoiceGoesBack)
{
    const auto updater = make();
    framework->updater->offer(serve(archives.release(QStringLiteral("release.zip"))), true);
    ASSERT_TRUE(processEventsUntil([&] { return framework->standard->shownItem.has_value(); }));
    EXPECT_EQ(framework->calls->last(), QStringLiteral("updateFound version=2 user=1"));
    EXPECT_EQ(backend.hits(kPath), 1);
    framework->standard->choiceReply(UpdateChoice::install);
    EXPECT_EQ(framework->updater->choices, std::vector<UpdateChoice> { UpdateChoice::install });
    // The download is temporary: once the choice has been made, nothing may be left in the updates
    // folder.
    EXPECT_EQ(QDir(scratch.file(QStringLiteral("updates"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList());
}

// With no archive there is nothing to verify, so the item appears even though it was offered in
// the background.
TEST_F(UpdaterFixture, AnInformationOnlyItemIsShownWithoutADownload)
{
    const auto updater = make();
    UpdateItem item;
    item.informationOnly = true;
    item.infoURL = QUrl(QStringLiteral("https://cantomelle.org/news"));
    item.versionString = QStringLiteral("3");
    framework->updater->offer(item, false);
    ASSERT_TRUE(processEventsUntil([&] { return framework->standard->shownItem.has_value(); }));
    // Counts requests to every path, which is stricter than hits(kPath).
    EXPECT_EQ(backend.requests().size(), 0u);
}

} // namespace
