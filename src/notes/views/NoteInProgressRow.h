#pragma once

#include "notes/NotesCapture.h"

#include <QAbstractButton>

#include <optional>

class QLabel;

namespace cantomelle {

class ElidedLabel;

// The recorder row at the top of the notes list: "Record or import" with a microphone, or
// the capture in progress with its state; tinted while the capture pane is what is shown.
class NoteInProgressRow final : public QAbstractButton {
    Q_OBJECT

public:
    explicit NoteInProgressRow(QWidget* parent = nullptr);

    void setCapture(const std::optional<NotesCapture>& capture);
    void setSelected(bool selected);
    bool selected() const { return m_selected; }
    QString title() const;
    QString subtitle() const;
    // The symbol shown: "mic", "waveform", "square.and.pencil" or "exclamationmark.triangle".
    const QString& symbol() const { return m_symbol; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_icon;
    ElidedLabel* m_title;
    QLabel* m_subtitle;
    QString m_symbol;
    bool m_selected = false;
};

} // namespace cantomelle
