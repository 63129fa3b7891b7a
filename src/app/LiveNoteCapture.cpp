/*
 * Hands the note session a factory that builds one driver per note from the services held here.
 * The meeting source selection is made once and shared by all those drivers, while each driver
 * gets a picker factory of its own. The factory captures this object, so it must not be called
 * after the object is gone.
 */
#include "app/LiveNoteCapture.h"

#include "app/MeetingPickerDialog.h"
#include "dictation/RecorderStandardClosures.h"
#include "notecapture/MeetingSourceSelection.h"
#include "notecapture/NoteCaptureDriver.h"
#include "runtime/UserDefaults.h"

#include <QCoreApplication>

namespace cantomelle {

namespace {

// Without meeting audio the result is an empty function, which tests false and must not be called.
// Otherwise it keeps the bare pointer, so the audio must outlive it.
std::function<std::unique_ptr<MeetingPicker>()> pickerFactory(MeetingAudio* audio)
{
    if (!audio)
        return {};
    return [audio] {
        const qint64 own = QCoreApplication::applicationPid();
        return std::make_unique<MeetingPicker>(std::make_shared<MeetingPickerDialog>(*audio, own), own);
    };
}

} // namespace

LiveNoteCapture::LiveNoteCapture(Services services) : m_services(std::move(services))
{
    // Uses the member, as the parameter has been moved from. The selection is declared after the
    // services and so is destroyed before the audio it refers to.
    if (m_services.meetingAudio)
        m_selection = std::make_unique<MeetingSourceSelection>(
            *m_services.meetingAudio, pickerFactory(m_services.meetingAudio.get()), QCoreApplication::applicationPid());
}

// Defined here because the header only declares MeetingSourceSelection, and deleting it needs the
// full type.
LiveNoteCapture::~LiveNoteCapture() = default;

bool LiveNoteCapture::choosingMeetingApp() const
{
    return m_selection && m_selection->choosing();
}

NoteSessionServices::LiveFactory LiveNoteCapture::factory()
{
    return [this](NoteCaptureMode mode, NoteCaptureCallbacks callbacks) {
        const QString locale
            = m_services.defaults.string(SpeechLanguageDefaults::key).valueOr(SpeechLanguageDefaults::fallback);
        NoteCaptureDriverServices services{m_services.input,
                                           m_services.hardware,
                                           m_services.permissions,
                                           m_services.transcriber,
                                           m_services.makeConverter,
                                           QLocale(locale),
                                           m_selection.get(),
                                           m_services.meetingAudio.get(),
                                           pickerFactory(m_services.meetingAudio.get())};
        return std::shared_ptr<NoteCaptureDriving>(
            std::make_shared<NoteCaptureDriver>(mode, std::move(services), std::move(callbacks)));
    };
}

} // namespace cantomelle
