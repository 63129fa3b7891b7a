#pragma once

#include "notecapture/MeetingPicker.h"

#include <QDialog>
#include <QPointer>

#include <memory>

namespace cantomelle {

class MeetingAudio;

// The picker's dialog: the applications with a window, those playing sound first, one to
// choose, never this one (`ownPid`). It opens once both lists have come. Main thread.
class MeetingPickerDialog final : public MeetingPickerPresenter {
public:
    MeetingPickerDialog(MeetingAudio& audio, qint64 ownPid) : m_audio(audio), m_ownPid(ownPid) {}
    ~MeetingPickerDialog() override;

    void present(Answer answer) override;
    void dismiss() override;

    // The dialog on screen, for tests.
    QDialog* dialog() const { return m_dialog; }

private:
    // Opens the dialog once the lists came, unless the presentation was dismissed meanwhile.
    static QCoro::Task<void> presentWhenListed(MeetingPickerDialog* self, std::weak_ptr<int> presentation,
                                               Answer answer);
    void show(const std::vector<AudioApp>& apps, Answer answer);

    MeetingAudio& m_audio;
    qint64 m_ownPid;
    QPointer<QDialog> m_dialog;
    // The presentation under way; dismissing ends it.
    std::shared_ptr<int> m_presentation;
};

} // namespace cantomelle
