/*
 * Plays the update framework: it makes a user driver that notes what it is told to show, and an
 * updater whose checks and offers go through the delegate first. Both are handed the same call
 * log. Callbacks given to the driver are kept, not called, so the test decides when the user
 * answers. A check only asks the delegate and logs the outcome; an update reaches the driver
 * through offer.
 */
#include "support/platform/FakeUpdateFramework.h"

#include <utility>

namespace cantomelle::test {

void FakeStandardUserDriver::showUpdatePermissionRequest(std::function<void(bool)> reply)
{
    record(QStringLiteral("permissionRequest"));
    permissionReply = std::move(reply);
}

void FakeStandardUserDriver::showUserInitiatedUpdateCheck(Cancellation cancel)
{
    record(QStringLiteral("userInitiatedCheck"));
    cancellation = std::move(cancel);
}

void FakeStandardUserDriver::showUpdateFound(const UpdateItem& item, const UpdateUserState& state, ChoiceReply reply)
{
    // A missing version is written as empty text. Version 2.0 found by a user's own check reads
    // "updateFound version=2.0 user=1".
    record(QStringLiteral("updateFound version=%1 user=%2")
               .arg(item.versionString.value_or(QString()))
               .arg(state.userInitiated ? 1 : 0));
    shownItem = item;
    // One slot serves this reply and the one from showReadyToInstallAndRelaunch, so the later
    // prompt replaces the earlier reply.
    choiceReply = std::move(reply);
}

void FakeStandardUserDriver::showUpdateReleaseNotes(const QByteArray& notes)
{
    record(QStringLiteral("releaseNotes bytes=%1").arg(notes.size()));
}

void FakeStandardUserDriver::showUpdateReleaseNotesFailedToDownload(const QString& error)
{
    record(QStringLiteral("releaseNotesFailed %1").arg(error));
}

void FakeStandardUserDriver::showUpdateNotFound(const QString& error, Acknowledgement ack)
{
    record(QStringLiteral("updateNotFound %1").arg(error));
    // Four prompts share this slot: not found, error, installing (its retry) and installed. A test
    // that wants to answer one must do so before the next is shown.
    acknowledgement = std::move(ack);
}

void FakeStandardUserDriver::showUpdaterError(const UpdateError& error, Acknowledgement ack)
{
    record(QStringLiteral("updaterError %1 %2").arg(error.domain).arg(error.code));
    shownError = error;
    acknowledgement = std::move(ack);
}

void FakeStandardUserDriver::showDownloadInitiated(Cancellation cancel)
{
    record(QStringLiteral("downloadInitiated"));
    cancellation = std::move(cancel);
}

void FakeStandardUserDriver::showDownloadDidReceiveExpectedContentLength(quint64 length)
{
    record(QStringLiteral("expectedLength %1").arg(length));
}

void FakeStandardUserDriver::showDownloadDidReceiveData(quint64 length)
{
    record(QStringLiteral("receivedData %1").arg(length));
}

void FakeStandardUserDriver::showDownloadDidStartExtractingUpdate()
{
    record(QStringLiteral("extractionStarted"));
}

void FakeStandardUserDriver::showExtractionReceivedProgress(double progress)
{
    record(QStringLiteral("extractionProgress %1").arg(progress));
}

void FakeStandardUserDriver::showReadyToInstallAndRelaunch(ChoiceReply reply)
{
    record(QStringLiteral("readyToInstall"));
    choiceReply = std::move(reply);
}

void FakeStandardUserDriver::showInstallingUpdate(bool applicationTerminated, Acknowledgement retry)
{
    record(QStringLiteral("installing terminated=%1").arg(applicationTerminated ? 1 : 0));
    acknowledgement = std::move(retry);
}

void FakeStandardUserDriver::showUpdateInstalledAndRelaunched(bool relaunched, Acknowledgement ack)
{
    record(QStringLiteral("installed relaunched=%1").arg(relaunched ? 1 : 0));
    acknowledgement = std::move(ack);
}

void FakeStandardUserDriver::showUpdateInFocus()
{
    record(QStringLiteral("updateInFocus"));
}

void FakeStandardUserDriver::dismissUpdateInstallation()
{
    record(QStringLiteral("dismissInstallation"));
}

FakeFrameworkUpdater::FakeFrameworkUpdater(
    UpdateUserDriver& driver, UpdateFrameworkDelegate& delegate, std::shared_ptr<QStringList> calls)
    : delegate(delegate), driver(driver), m_calls(std::move(calls))
{
}

std::optional<QString> FakeFrameworkUpdater::start()
{
    m_calls->append(QStringLiteral("start"));
    return startError;
}

std::optional<QUrl> FakeFrameworkUpdater::clearFeedURLFromUserDefaults()
{
    m_calls->append(QStringLiteral("clearFeedURL"));
    // Hands back the stored address and forgets it, so a second call gives nothing and feedURL
    // falls back to the delegate's address.
    return std::exchange(storedFeed, std::nullopt);
}

std::optional<QUrl> FakeFrameworkUpdater::feedURL() const
{
    return storedFeed ? storedFeed : std::optional<QUrl>(QUrl(delegate.feedAddress()));
}

void FakeFrameworkUpdater::checkForUpdates()
{
    // A value from mayCheck is the reason for refusing; none lets the check go ahead.
    if (const auto refused = delegate.mayCheck(feedURL())) {
        m_calls->append(QStringLiteral("checkRefused %1").arg(*refused));
        return;
    }
    m_calls->append(QStringLiteral("checkForUpdates"));
}

void FakeFrameworkUpdater::setCanCheck(bool canCheck)
{
    if (m_canCheck == canCheck)
        return;
    m_canCheck = canCheck;
    Q_EMIT canCheckForUpdatesChanged(canCheck);
}

void FakeFrameworkUpdater::offer(const UpdateItem& item, bool userInitiated)
{
    // A refused item never reaches the driver; its reason is kept for the test instead.
    if (const auto refused = delegate.shouldProceed(item)) {
        delegateRefusals.push_back(*refused);
        return;
    }
    // The reply captures this updater, so it must not be called once the updater is gone.
    driver.showUpdateFound(
        item, UpdateUserState { userInitiated }, [this](UpdateChoice choice) { choices.push_back(choice); });
}

std::unique_ptr<UpdateUserDriver> FakeUpdateFramework::makeStandardUserDriver()
{
    auto made = std::make_unique<FakeStandardUserDriver>(calls);
    // Ownership goes to the caller; this pointer is good only while the caller keeps the driver,
    // and making another driver repoints it.
    standard = made.get();
    return made;
}

std::unique_ptr<FrameworkUpdater> FakeUpdateFramework::makeUpdater(
    UpdateUserDriver& driver, UpdateFrameworkDelegate& delegate)
{
    auto made = std::make_unique<FakeFrameworkUpdater>(driver, delegate, calls);
    // The script is copied in at creation, so fields changed on the framework later reach only
    // updaters made afterwards.
    made->startError = startError;
    made->storedFeed = storedFeed;
    // A signal emitted here goes out before the caller has the updater, so the caller has to read
    // the starting value rather than listen for it.
    made->setCanCheck(canCheck);
    updater = made.get();
    return made;
}

} // namespace cantomelle::test
