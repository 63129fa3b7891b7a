#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace cantomelle {

class DesktopMotion;
class NoteFloatingControl;
class NoteSession;

// What the floating recording panel shows: the floating note control while a live note is
// preparing, recording or stopping, otherwise the dictation view the factory made. An import
// never shows the note control. The switch takes the size of the view it shows, which sizes
// itself.
class CapturePanelSwitch final : public QWidget {
    Q_OBJECT

public:
    CapturePanelSwitch(NoteSession& notes, QWidget* dictationView, const DesktopMotion* desktopMotion,
                       QWidget* parent = nullptr);

    // True while the session holds a live note that is busy.
    static bool showsNoteControl(const NoteSession& notes);

    bool showingNoteControl() const;
    NoteFloatingControl& noteControl() const { return *m_noteControl; }
    QWidget& dictationView() const { return *m_dictation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void refresh();
    QWidget* current() const;

    QPointer<NoteSession> m_notes;
    QWidget* m_dictation = nullptr;
    NoteFloatingControl* m_noteControl = nullptr;
};

} // namespace cantomelle
