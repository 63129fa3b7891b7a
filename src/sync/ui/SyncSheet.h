#pragma once

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QPointer>
#include <QUuid>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace cantomelle {

class SyncModel;

// A window-modal sheet of the sync screens: black, in the dark scheme with the sync accent,
// 24 of padding around a leading-aligned column, opened at its ideal size within the screen.
// It closes itself as soon as the model's presentation changes, and deletes itself when closed.
class SyncSheet : public QDialog {
    Q_OBJECT

public:
    SyncSheet(SyncModel& model, QSize minimum, QSize ideal, QWidget* parent);

    // The presentation the sheet was opened under.
    const QUuid& presentation() const { return m_presentation; }

protected:
    QVBoxLayout* column() const { return m_column; }
    // Whether the model still shows the presentation `remembered` was taken from.
    bool stillPresents(const QUuid& remembered) const;
    SyncModel* model() const;
    // Called after every change of the model while the presentation holds.
    virtual void refresh() = 0;
    // Connects the model; the subclass calls it once its widgets exist.
    void follow();

    // A vertical scroll area with its indicators shown, added to the column to take its height;
    // gives the leading-aligned column inside it.
    QVBoxLayout* addScrollColumn(int spacing);
    // A title in the second title font, semibold.
    QLabel* titleLabel(const QString& text, QWidget* parent) const;

private:
    void modelChanged();

    QPointer<SyncModel> m_model;
    QUuid m_presentation;
    QVBoxLayout* m_column = nullptr;
};

} // namespace cantomelle
