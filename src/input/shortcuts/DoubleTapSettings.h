#pragma once

#include "input/shortcuts/DoubleTapShortcut.h"
#include "input/shortcuts/ShortcutConflicts.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cantomelle {

class SegmentedPicker;
class UserDefaults;

// The status line of the double tap for its availability.
QString doubleTapStatusText(DoubleTapShortcut::Availability availability, DoubleTapKey key);
// The line that recommends a key, for the key the conflict checks recommend.
QString doubleTapRecommendationText(std::optional<DoubleTapKey> recommended);
// "Last double-tap: …", with the start delay when one was measured.
QString lastDoubleTapText(double date, std::optional<double> startDelay);

// The settings row of the double tap: picks the key and the speed (written to the user
// defaults, which the composition root applies), says whether it listens, and shows what
// else on this desktop reacts to the key. Main thread only.
class DoubleTapSettings final : public QWidget {
    Q_OBJECT

public:
    // Tap speeds: Quick, Normal, Relaxed.
    static constexpr double speeds[] = { 0.25, 0.35, 0.5 };

    DoubleTapSettings(DoubleTapShortcut& shortcut, UserDefaults& defaults, QWidget* parent = nullptr);

    // Where the double tap cannot work in this session at all: the sentence that says so
    // takes the place of the speed, the status and the conflict notes.
    void setSessionLimit(const QString& sentence);

    DoubleTapKey key() const;
    double window() const;
    // Reads the desktop again and shows what reacts to the key now.
    void refreshConflicts();

    const QList<ShortcutConflicts::Note>& conflicts() const { return m_conflicts; }
    QString recommendationText() const;
    QString statusText() const;
    QString lastActivationText() const;
    bool detailsShown() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildConflicts();
    void refresh();

    QPointer<DoubleTapShortcut> m_shortcut;
    UserDefaults& m_defaults;
    QList<ShortcutConflicts::Note> m_conflicts;
    std::optional<ShortcutConflicts::Environment> m_environment;
    QString m_sessionLimit;

    SegmentedPicker* m_keyPicker = nullptr;
    QLabel* m_recommendation = nullptr;
    QLabel* m_limit = nullptr;
    QWidget* m_details = nullptr;
    SegmentedPicker* m_speedPicker = nullptr;
    QLabel* m_status = nullptr;
    QVBoxLayout* m_conflictRows = nullptr;
    QPushButton* m_checkAgain = nullptr;
    QLabel* m_lastActivation = nullptr;
};

} // namespace cantomelle
