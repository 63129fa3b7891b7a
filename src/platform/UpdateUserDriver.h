#pragma once

#include "platform/UpdateItem.h"

#include <QByteArray>

#include <functional>

namespace cantomelle {

// How the update framework talks to the user: its standard driver implements it with its own
// windows, and the application may put a driver of its own in front. Main thread only.
class UpdateUserDriver {
public:
    using Acknowledgement = std::function<void()>;
    using Cancellation = std::function<void()>;
    using ChoiceReply = std::function<void(UpdateChoice)>;

    virtual ~UpdateUserDriver() = default;

    // The reply says whether automatic checks are allowed.
    virtual void showUpdatePermissionRequest(std::function<void(bool)> reply) = 0;
    virtual void showUserInitiatedUpdateCheck(Cancellation cancellation) = 0;
    virtual void showUpdateFound(const UpdateItem& item, const UpdateUserState& state, ChoiceReply reply) = 0;
    virtual void showUpdateReleaseNotes(const QByteArray& notes) = 0;
    virtual void showUpdateReleaseNotesFailedToDownload(const QString& error) = 0;
    virtual void showUpdateNotFound(const QString& error, Acknowledgement acknowledgement) = 0;
    virtual void showUpdaterError(const UpdateError& error, Acknowledgement acknowledgement) = 0;
    virtual void showDownloadInitiated(Cancellation cancellation) = 0;
    virtual void showDownloadDidReceiveExpectedContentLength(quint64 length) = 0;
    virtual void showDownloadDidReceiveData(quint64 length) = 0;
    virtual void showDownloadDidStartExtractingUpdate() = 0;
    virtual void showExtractionReceivedProgress(double progress) = 0;
    virtual void showReadyToInstallAndRelaunch(ChoiceReply reply) = 0;
    virtual void showInstallingUpdate(bool applicationTerminated, Acknowledgement retryTerminatingApplication) = 0;
    virtual void showUpdateInstalledAndRelaunched(bool relaunched, Acknowledgement acknowledgement) = 0;
    // Brings a shown update forward; only where `offersUpdateInFocus`.
    virtual bool offersUpdateInFocus() const = 0;
    virtual void showUpdateInFocus() = 0;
    virtual void dismissUpdateInstallation() = 0;
};

} // namespace cantomelle
