/*
 * Stands in where no update framework exists, with two objects that hold no state. The updater's
 * start returns a fixed message, and it reports no feed and no ability to check. The driver shows
 * nothing and answers a question inside the call that asks it, so a caller gets the reply before
 * the method returns.
 */
#include "platform/linux/NoUpdateFramework.h"

namespace cantomelle {

namespace {

class AbsentUpdater final : public FrameworkUpdater {
public:
    // Gives back a text in every case, the reason shown to whoever tried to start updates; there
    // is no path that returns an empty optional.
    std::optional<QString> start() override { return NoUpdateFramework::unavailable; }
    bool canCheckForUpdates() const override { return false; }
    std::optional<QUrl> clearFeedURLFromUserDefaults() override { return std::nullopt; }
    std::optional<QUrl> feedURL() const override { return std::nullopt; }
    void checkForUpdates() override { }
};

// Nobody is there to ask: each question is answered as if dismissed, each notice taken.
class NobodyDriver final : public UpdateUserDriver {
public:
    // The reply runs before this method returns, so the caller must be ready for it while still
    // inside its own call. False refuses the permission.
    void showUpdatePermissionRequest(std::function<void(bool)> reply) override { reply(false); }
    void showUserInitiatedUpdateCheck(Cancellation) override { }
    void showUpdateFound(const UpdateItem&, const UpdateUserState&, ChoiceReply reply) override
    {
        reply(UpdateChoice::dismiss);
    }
    void showUpdateReleaseNotes(const QByteArray&) override { }
    void showUpdateReleaseNotesFailedToDownload(const QString&) override { }
    void showUpdateNotFound(const QString&, Acknowledgement acknowledgement) override { acknowledgement(); }
    void showUpdaterError(const UpdateError&, Acknowledgement acknowledgement) override { acknowledgement(); }
    void showDownloadInitiated(Cancellation) override { }
    void showDownloadDidReceiveExpectedContentLength(quint64) override { }
    void showDownloadDidReceiveData(quint64) override { }
    void showDownloadDidStartExtractingUpdate() override { }
    void showExtractionReceivedProgress(double) override { }
    // Dismissing here means that an update offered as ready is neither installed nor followed by a
    // relaunch.
    void showReadyToInstallAndRelaunch(ChoiceReply reply) override { reply(UpdateChoice::dismiss); }
    void showInstallingUpdate(bool, Acknowledgement) override { }
    void showUpdateInstalledAndRelaunched(bool, Acknowledgement acknowledgement) override { acknowledgement(); }
    bool offersUpdateInFocus() const override { return false; }
    void showUpdateInFocus() override { }
    void dismissUpdateInstallation() override { }
};

} // namespace

// Each call makes a new driver, owned by the caller.
std::unique_ptr<UpdateUserDriver> NoUpdateFramework::makeStandardUserDriver()
{
    return std::make_unique<NobodyDriver>();
}

// Both parameters are unnamed and unused: the updater keeps no reference to driver or delegate, so
// it sets no rule on how long they live.
std::unique_ptr<FrameworkUpdater> NoUpdateFramework::makeUpdater(UpdateUserDriver&, UpdateFrameworkDelegate&)
{
    return std::make_unique<AbsentUpdater>();
}

} // namespace cantomelle
