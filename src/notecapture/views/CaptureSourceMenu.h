#pragma once

#include <QPointer>
#include <QToolButton>

class QMenu;

namespace cantomelle {

class AudioInput;
class MeetingSourceSelection;

// The note screen's source menu: the microphone choice and, for notes that record another
// application, which application (found playing sound, or picked by hand). Every choice goes
// to the shared models; opening or showing it refreshes the devices and who plays sound.
class CaptureSourceMenu final : public QToolButton {
    Q_OBJECT

public:
    // Without `meeting` the menu offers the microphone alone.
    CaptureSourceMenu(AudioInput& input, MeetingSourceSelection* meeting, QWidget* parent = nullptr);

    bool includesMeeting() const;
    void setIncludesMeeting(bool includes);
    void setMenuDisabled(bool disabled);

    QString helpText() const;
    void refreshSources();
    // The menu as it is built at each opening; none before the first.
    QMenu* menu() const { return m_menu; }
    void openMenu();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillMenu();
    void addAppAudioSection();
    void describe();

    AudioInput& m_input;
    QPointer<MeetingSourceSelection> m_meeting;
    bool m_includesMeeting = false;
    bool m_disabled = false;
    QMenu* m_menu = nullptr;
};

} // namespace cantomelle
