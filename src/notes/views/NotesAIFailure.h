#pragma once

#include "livecleanup/cloud/NotesAIError.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace cantomelle {

// One notes AI failure as a line: its symbol, its sentence and at most one button, "Open
// Account" for the sign-in failures and otherwise "Try again" when a retry is offered.
class NotesAIFailure final : public QWidget {
    Q_OBJECT

public:
    explicit NotesAIFailure(QWidget* parent = nullptr);

    void show(NotesAIError::Kind error, bool offersRetry);
    QString sentence() const;
    // The button's label, or empty when there is none.
    QString buttonText() const;
    QString symbol() const { return m_symbol; }

Q_SIGNALS:
    void openAccount();
    void retry();

private:
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_button = nullptr;
    QString m_symbol;
    bool m_opensAccount = false;
};

} // namespace cantomelle
