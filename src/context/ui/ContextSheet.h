#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace cantomelle {

// The frame of the personal-context sheets: a title row, the caller's content, and a row with
// the cancel control and the confirm control at its trailing edge, on a plain background that
// is black in a dark colour scheme and white in a light one. Escape acts as the cancel control
// and Return as the confirm control, each only while that control is enabled. The caller
// decides what the controls do and how large the sheet is.
class ContextSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowPadding = 20;
    static constexpr int buttonSpacing = 12;

    ContextSheet(const QString& title, QAbstractButton* cancel, QAbstractButton* confirm, QWidget* content,
        QWidget* parent = nullptr);

    QAbstractButton* cancelControl() const { return m_cancel; }
    QString title() const;
    void setTitle(const QString& title);
    QAbstractButton* confirmControl() const { return m_confirm; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QLabel* m_title;
    QAbstractButton* m_cancel;
    QAbstractButton* m_confirm;
};

} // namespace cantomelle
