#pragma once

#include "input/shortcuts/ShortcutKeyEvent.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace cantomelle {

class HotKey;
class ShortcutCaptureView;

// The settings row of the global hot key: shows it, records a new one with the capture
// view, and says when the desktop refused it. While it records, both dictation shortcuts
// are suspended. Main thread only.
class ShortcutSettings final : public QWidget {
    Q_OBJECT

public:
    ShortcutSettings(HotKey& hotKey, KeyPositionLookup keyPosition, QWidget* parent = nullptr);
    ~ShortcutSettings() override;

    bool isRecording() const { return m_recording; }
    // The line under the row, empty when none is shown.
    QString statusText() const;

    void beginCapture();
    void endCapture();
    // Where the rows below say why the desktop refused the shortcut and what to set up there
    // instead, the refusal is no error of this row's: no red line and no Retry.
    void setRefusalExplainedBelow(bool explained);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void receiveKey(const QKeyEvent& event);
    void refresh();

    QPointer<HotKey> m_hotKey;
    KeyPositionLookup m_keyPosition;
    bool m_recording = false;
    bool m_refusalExplainedBelow = false;
    QStackedLayout* m_content = nullptr;
    QLabel* m_current = nullptr;
    QWidget* m_captureRow = nullptr;
    QPointer<ShortcutCaptureView> m_capture;
    QLabel* m_status = nullptr;
    QPushButton* m_retry = nullptr;
};

} // namespace cantomelle
