#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QUuid>

class QKeyEvent;
class QLabel;
class QVBoxLayout;

namespace cantomelle {

class SyncModel;

// The frame every sync sheet shares: window-modal over its parent, black with the dark palette
// and the accent tint, 24 points of padding around a leading-aligned column, its minimum size
// and its ideal size clamped to the screen. It closes itself, alerts included, once the model
// moves to another presentation, and deletes itself when closed. Return presses none of its
// buttons; Escape cancels. Open it with `open()`.
// GUI thread.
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

    // The presentation the sheet was opened in; a task's late answer for it after a change
    // changes nothing.
    const QUuid& presentation() const { return m_presentation; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

    QVBoxLayout* column() const { return m_column; }
    SyncModel* model() const;
    bool isCurrent() const { return stillPresents(m_presentation); }
    // Whether the model still shows the presentation `remembered` was taken from.
    bool stillPresents(const QUuid& remembered) const;
    // Called after every change of the model while the presentation holds, once `follow` ran.
    virtual void refresh() { }
    // Re-reads the model on each change; the subclass calls it once its widgets exist.
    void follow();

    // A vertical scroll area with its indicators shown, added to the column to take its height;
    // gives the leading-aligned column inside it.
    QVBoxLayout* addScrollColumn(int spacing);
    // A title in the second title font, semibold.
    QLabel* titleLabel(const QString& text, QWidget* parent) const;

private:
    QPointer<SyncModel> m_model;
    QUuid m_presentation;
    QVBoxLayout* m_column = nullptr;
    bool m_following = false;
};

} // namespace cantomelle
