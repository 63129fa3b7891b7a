/*
 * Runs one choice at a time through a presenter. choose() leaves a one-shot result in m_pending
 * and waits on it; answered() or cancel() takes it out and ends it, so a later answer finds
 * nothing to complete.
 */
#include "notecapture/MeetingPicker.h"

#include "notecapture/NoteCaptureFailure.h"

namespace cantomelle {

MeetingPicker::MeetingPicker(std::shared_ptr<MeetingPickerPresenter> presenter, qint64 ownPid)
    : m_presenter(std::move(presenter)), m_ownPid(ownPid), m_alive(std::make_shared<MeetingPicker*>(this))
{
}

// The pointer is cleared first, so an answer given during dismiss() no longer reaches this picker.
MeetingPicker::~MeetingPicker()
{
    *m_alive = nullptr;
    cancel();
}

QCoro::Task<MeetingContentFilter> MeetingPicker::choose()
{
    if (m_closed || m_pending)
        throw Cancelled{};
    OneShot<MeetingContentFilter> chosen;
    m_pending = chosen;
    m_presenter->present([alive = std::weak_ptr<MeetingPicker*>(m_alive)](std::optional<MeetingContentFilter> filter) {
        if (const auto picker = alive.lock(); picker && *picker)
            (*picker)->answered(std::move(filter));
    });
    co_return co_await chosen;
}

void MeetingPicker::answered(std::optional<MeetingContentFilter> chosen)
{
    if (!chosen) {
        cancel();
        return;
    }
    const auto pending = std::exchange(m_pending, std::nullopt);
    if (!pending)
        return;
    if (chosen->apps.size() == 1 && chosen->apps.front().pid != m_ownPid) {
        pending->complete(std::move(*chosen));
        return;
    }
    // The pending result was taken out above, so cancel() closes the picker without ending it as
    // Cancelled, and the caller gets invalidSelection.
    cancel();
    pending->fail(std::make_exception_ptr(NoteCaptureError(NoteCaptureFailure::invalidSelection)));
}

void MeetingPicker::cancel()
{
    m_closed = true;
    const auto pending = std::exchange(m_pending, std::nullopt);
    m_presenter->dismiss();
    if (pending)
        pending->fail(std::make_exception_ptr(Cancelled{}));
}

} // namespace cantomelle
