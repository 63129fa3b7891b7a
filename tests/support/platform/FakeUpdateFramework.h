#pragma once

#include "platform/UpdateFramework.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace cantomelle::test {

// The standard driver of the fake framework: records each call by name and keeps the replies,
// so that a test can answer as the user would.
class FakeStandardUserDriver final : public UpdateUserDriver {
public:
    explicit FakeStandardUserDriver(std::shared_ptr<QStringList> calls) : m_calls(std::move(calls)) { }

    void showUpdatePermissionRequest(std::function<void(bool)> reply) override;
    void showUserInitiatedUpdateCheck(Cancellation cancellation) override;
    void showUpdateFound(const UpdateItem& item, const UpdateUserState& state, ChoiceReply reply) override;
    void showUpdateReleaseNotes(const QByteArray& notes) override;
    void showUpdateReleaseNotesFailedToDownload(const QString& error) override;
    void showUpdateNotFound(const QString& error, Acknowledgement acknowledgement) override;
    void showUpdaterError(const UpdateError& error, Acknowledgement acknowledgement) override;
    void showDownloadInitiated(Cancellation cancellation) override;
    void showDownloadDidReceiveExpectedContentLength(quint64 length) override;
    void showDownloadDidReceiveData(quint64 length) override;
    void showDownloadDidStartExtractingUpdate() override;
    void showExtractionReceivedProgress(double progress) override;
    void showReadyToInstallAndRelaunch(ChoiceReply reply) override;
    void showInstallingUpdate(bool applicationTerminated, Acknowledgement retryTerminatingApplication) override;
    void showUpdateInstalledAndRelaunched(bool relaunched, Acknowledgement acknowledgement) override;
    bool offersUpdateInFocus() const override { return offersFocus; }
    void showUpdateInFocus() override;
    void dismissUpdateInstallation() override;

    bool offersFocus = true;
    // The last of each kind the driver was handed.
    std::function<void(bool)> permissionReply;
    Cancellation cancellation;
    ChoiceReply choiceReply;
    Acknowledgement acknowledgement;
    std::optional<UpdateError> shownError;
    std::optional<UpdateItem> shownItem;

private:
    void record(const QString& call) { m_calls->append(call); }

    std::shared_ptr<QStringList> m_calls;
};

// The fake framework's updater: its start, state and stored feed are scripted, and a test
// offers items through it as a feed would, the delegate asked first.
class FakeFrameworkUpdater final : public FrameworkUpdater {
public:
    FakeFrameworkUpdater(
        UpdateUserDriver& driver, UpdateFrameworkDelegate& delegate, std::shared_ptr<QStringList> calls);

    std::optional<QString> start() override;
    bool canCheckForUpdates() const override { return m_canCheck; }
    std::optional<QUrl> clearFeedURLFromUserDefaults() override;
    std::optional<QUrl> feedURL() const override;
    void checkForUpdates() override;

    void setCanCheck(bool canCheck);
    // The item goes to the delegate and, when it may proceed, to the driver; the choice
    // returned through the driver's reply lands in `choices`.
    void offer(const UpdateItem& item, bool userInitiated);

    std::optional<QString> startError;
    std::optional<QUrl> storedFeed;
    std::vector<UpdateChoice> choices;
    std::vector<QString> delegateRefusals;
    UpdateFrameworkDelegate& delegate;
    UpdateUserDriver& driver;

private:
    bool m_canCheck = false;
    std::shared_ptr<QStringList> m_calls;
};

// A framework that makes the fakes above and keeps them reachable for the test.
class FakeUpdateFramework final : public UpdateFramework {
public:
    std::unique_ptr<UpdateUserDriver> makeStandardUserDriver() override;
    std::unique_ptr<FrameworkUpdater> makeUpdater(UpdateUserDriver& driver, UpdateFrameworkDelegate& delegate) override;

    // What the next updater is made with.
    std::optional<QString> startError;
    std::optional<QUrl> storedFeed;
    bool canCheck = true;

    // The last ones made; they live as long as their owner keeps them.
    FakeStandardUserDriver* standard = nullptr;
    FakeFrameworkUpdater* updater = nullptr;
    // Every call that reached the standard driver and the updater, in order.
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
};

} // namespace cantomelle::test
