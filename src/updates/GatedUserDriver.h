/*
 * Declares a driver that wraps another one and holds back found updates until a gate has judged
 * them. The framework calls it through the UpdateUserDriver interface, and the wrapped driver does
 * the showing. The one piece of state of its own is the UpdateFoundGate, which both
 * showUpdateFound and dismissUpdateInstallation act on.
 */
#pragma once

#include "updates/UpdateFoundGate.h"

namespace cantomelle {

// The user driver the framework talks to: a found update waits for the gate, a dismissal drops
// what is pending, and every other call goes to the standard driver unchanged. Main thread.
class GatedUserDriver final : public UpdateUserDriver {
public:
    GatedUserDriver(UpdateUserDriver& standard, std::shared_ptr<UpdateGate> gate);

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
    bool offersUpdateInFocus() const override;
    void showUpdateInFocus() override;
    void dismissUpdateInstallation() override;

    // Read-only view of the pending state; the reference is valid only as long as something keeps
    // the UpdateFoundGate alive.
    const UpdateFoundGate& found() const { return *m_found; }

private:
    // Borrowed, not owned.
    UpdateUserDriver& m_standard;
    // Made in the constructor and not replaced afterwards, so the methods use it without a null
    // test.
    std::shared_ptr<UpdateFoundGate> m_found;
};

} // namespace cantomelle
