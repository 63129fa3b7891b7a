#pragma once

#include "notecapture/MeetingPicker.h"

#include <QDialog>
#include <QPointer>


namespace cantomelle {

class MeetingAudio;

// The picker's dialog: the applications with a window, those playing sound first, one to
// choose. Main thread.
class MeetingPickerDialog final : public MeetingPickerPresenter {
public:
    explicit MeetingPickerDialog(MeetingAudio& audio) : m_audio(audio) {}
    ~MeetingPickerDialog() override;

    void present(Answer answer) override;
    void dismiss() override;

    // The dialog on screen, for tests.
    QDialog* dialog() const { return m_dialog; }

private:
    std::vector<AudioApp> appsToOffer() const;

    MeetingAudio& m_audio;
    QPointer<QDialog> m_dialog;
};

} // namespace cantomelle
