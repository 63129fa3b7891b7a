#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace cantomelle {

class Clipboard;
class MicrophonePicker;
class Recorder;

// What the recorder is doing, at the top of the detail column: the status line with the
// shortcut hint and Cancel, the microphone choice while idle, the live text while recording,
// and a last result that may not have arrived, with a button that copies it.
class StatusStrip final : public QWidget {
    Q_OBJECT

public:
    static constexpr int liveTextLines = 3;
    static constexpr int recoveryHeight = 72;

    StatusStrip(Recorder& recorder, Clipboard& clipboard, QWidget* parent = nullptr);

    // `folded`: the sidebar is folded, so its card does not show the status.
    void refresh(bool folded, const QString& hint);

    bool statusLineShown() const;
    bool microphoneShown() const;
    bool liveTextShown() const;
    bool recoveryShown() const;
    QString stateText() const;

private:
    QWidget* buildStatusLine();
    QWidget* buildRecovery();
    void showLiveText(const QString& text);
    void copyResult();

    Recorder& m_recorder;
    Clipboard& m_clipboard;
    QWidget* m_statusLine = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_state = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_cancel = nullptr;
    MicrophonePicker* m_microphone = nullptr;
    QLabel* m_liveText = nullptr;
    QWidget* m_recovery = nullptr;
    QLabel* m_recoveryText = nullptr;
    bool m_iconRecording = false;
    bool m_iconDrawn = false;
};

} // namespace cantomelle
