#pragma once

#include "platform/MeetingAudio.h"
#include "runtime/OneShot.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

// What a choice of meeting content names: the applications whose sound it includes.
struct MeetingContentFilter {
    std::vector<AudioApp> apps;
};

// What shows the user the applications to choose from: a dialog in the program, a script in
// tests. Main thread.
class MeetingPickerPresenter {
public:
    // The content chosen, or nothing when the user dismissed the choice.
    using Answer = std::function<void(std::optional<MeetingContentFilter> chosen)>;

    virtual ~MeetingPickerPresenter() = default;
    virtual void present(Answer answer) = 0;
    virtual void dismiss() = 0;
};

// Lets the user choose the one application whose sound a meeting records. Once cancelled it
// refuses every choice. Main thread.
class MeetingPicker {
public:
    MeetingPicker(std::shared_ptr<MeetingPickerPresenter> presenter, qint64 ownPid);
    ~MeetingPicker();
    MeetingPicker(const MeetingPicker&) = delete;
    MeetingPicker& operator=(const MeetingPicker&) = delete;

    // The content of the one other application chosen. Throws Cancelled (dismissed, cancelled,
    // closed, or a choice already pending) or NoteCaptureError invalidSelection.
    QCoro::Task<MeetingContentFilter> choose();
    // Closes the picker; a pending choice ends with Cancelled.
    void cancel();

private:
    void answered(std::optional<MeetingContentFilter> chosen);

    std::shared_ptr<MeetingPickerPresenter> m_presenter;
    qint64 m_ownPid;
    std::optional<OneShot<MeetingContentFilter>> m_pending;
    bool m_closed = false;
    // Answers of a presenter that outlives this picker are dropped.
    std::shared_ptr<MeetingPicker*> m_alive;
};

} // namespace cantomelle
