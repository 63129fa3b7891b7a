/*
 * Stands between the update framework and the standard user driver, so that a found update is
 * shown only through UpdateFoundGate. Two calls involve that gate: a found update is handed to it
 * together with the standard driver, and a dismissal advances it. The remaining calls go straight
 * to the standard driver, with callbacks moved along so that their replies bypass this class.
 */
#include "updates/GatedUserDriver.h"

namespace cantomelle {

// The standard driver is kept by reference and must outlive this object, while the gate is passed
// on to the UpdateFoundGate made here.
GatedUserDriver::GatedUserDriver(UpdateUserDriver& standard, std::shared_ptr<UpdateGate> gate)
    : m_standard(standard), m_found(std::make_shared<UpdateFoundGate>(std::move(gate)))
{
}

void GatedUserDriver::showUpdateFound(const UpdateItem& item, const UpdateUserState& state, ChoiceReply reply)
{
    // The reply moves along with the item, so from here on answering the framework is no longer
    // this class's task. The standard driver is passed as the place to show the item.
    m_found->verifyThenShow(item, state, std::move(reply), m_standard);
}

void GatedUserDriver::dismissUpdateInstallation()
{
    // The pending item is dropped before the standard driver closes its windows; in the other
    // order, a dismissal would reach the standard driver while the old item was still current.
    m_found->advance();
    m_standard.dismissUpdateInstallation();
}

void GatedUserDriver::showUpdatePermissionRequest(std::function<void(bool)> reply)
{
    m_standard.showUpdatePermissionRequest(std::move(reply));
}

void GatedUserDriver::showUserInitiatedUpdateCheck(Cancellation cancellation)
{
    m_standard.showUserInitiatedUpdateCheck(std::move(cancellation));
}

void GatedUserDriver::showUpdateReleaseNotes(const QByteArray& notes)
{
    m_standard.showUpdateReleaseNotes(notes);
}

void GatedUserDriver::showUpdateReleaseNotesFailedToDownload(const QString& error)
{
    m_standard.showUpdateReleaseNotesFailedToDownload(error);
}

void GatedUserDriver::showUpdateNotFound(const QString& error, Acknowledgement acknowledgement)
{
    m_standard.showUpdateNotFound(error, std::move(acknowledgement));
}

void GatedUserDriver::showUpdaterError(const UpdateError& error, Acknowledgement acknowledgement)
{
    m_standard.showUpdaterError(error, std::move(acknowledgement));
}

void GatedUserDriver::showDownloadInitiated(Cancellation cancellation)
{
    m_standard.showDownloadInitiated(std::move(cancellation));
}

void GatedUserDriver::showDownloadDidReceiveExpectedContentLength(quint64 length)
{
    m_standard.showDownloadDidReceiveExpectedContentLength(length);
}

void GatedUserDriver::showDownloadDidReceiveData(quint64 length)
{
    m_standard.showDownloadDidReceiveData(length);
}

void GatedUserDriver::showDownloadDidStartExtractingUpdate()
{
    m_standard.showDownloadDidStartExtractingUpdate();
}

void GatedUserDriver::showExtractionReceivedProgress(double progress)
{
    m_standard.showExtractionReceivedProgress(progress);
}

void GatedUserDriver::showReadyToInstallAndRelaunch(ChoiceReply reply)
{
    m_standard.showReadyToInstallAndRelaunch(std::move(reply));
}

void GatedUserDriver::showInstallingUpdate(bool applicationTerminated, Acknowledgement retryTerminatingApplication)
{
    m_standard.showInstallingUpdate(applicationTerminated, std::move(retryTerminatingApplication));
}

void GatedUserDriver::showUpdateInstalledAndRelaunched(bool relaunched, Acknowledgement acknowledgement)
{
    m_standard.showUpdateInstalledAndRelaunched(relaunched, std::move(acknowledgement));
}

bool GatedUserDriver::offersUpdateInFocus() const
{
    // Asked anew on each call and not remembered here, so the answer follows the standard driver's
    // present state.
    return m_standard.offersUpdateInFocus();
}

void GatedUserDriver::showUpdateInFocus()
{
    // The offer is tested again here, so a caller that skipped offersUpdateInFocus does no more
    // than nothing when the standard driver has no such offer.
    if (m_standard.offersUpdateInFocus())
        m_standard.showUpdateInFocus();
}

} // namespace cantomelle
