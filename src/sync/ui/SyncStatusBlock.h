#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace cantomelle {

class SyncModel;

// The Sync page's status: what runs, what failed, what waits, the last pass, and "Sync now".
// Every line is there from the start and shown while its condition holds.
class SyncStatusBlock final : public QWidget {
    Q_OBJECT

public:
    explicit SyncStatusBlock(QWidget* parent = nullptr);

    void showState(const SyncModel& model, const std::optional<QString>& message);
    // The texts of the lines shown, top to bottom, "Sync now" left out.
    QStringList shownLines() const;
    QPushButton* syncNowButton() const { return m_syncNow; }

    static QString pendingText(int count);

Q_SIGNALS:
    void syncNowClicked();

private:
    QWidget* m_loading = nullptr;
    QLabel* m_signIn = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_failure = nullptr;
    QLabel* m_pauseWarning = nullptr;
    QLabel* m_pending = nullptr;
    QLabel* m_anotherPass = nullptr;
    QLabel* m_lastPass = nullptr;
    QPushButton* m_syncNow = nullptr;
};

} // namespace cantomelle
