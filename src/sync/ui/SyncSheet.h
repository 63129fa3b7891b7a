#pragma once

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QUuid>

class QLabel;
class QVBoxLayout;

namespace cantomelle {

class SyncModel;

// The frame every sync sheet shares: window-modal over its parent, black with the dark palette
// and the accent tint, 24 points of padding, its minimum size and its ideal size clamped to the
// screen. It closes itself, alerts included, once the model moves to another presentation,
// and deletes itself when closed. Open it with `open()`. GUI thread.
class SyncSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int padding = 24;
    static constexpr int buttonHeight = 44;
    // The red of error lines.
    static QColor errorColor();
    // A wrapping explanation in the secondary style.
    static QLabel* secondaryLabel(const QString& text, const QFont& font, QWidget* parent);

    SyncSheet(SyncModel& model, QSize minimum, QSize ideal, QWidget* parent);

protected:
    // The content column, leading-aligned.
    QVBoxLayout* column() const { return m_column; }
    const QPointer<SyncModel>& model() const { return m_model; }
    // The presentation the sheet was opened in; a task's late answer for it after a change
    // changes nothing.
    const QUuid& presentation() const { return m_presentation; }
    bool isCurrent() const;

private:
    QPointer<SyncModel> m_model;
    QUuid m_presentation;
    QVBoxLayout* m_column = nullptr;
};

} // namespace cantomelle
