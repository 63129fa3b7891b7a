#pragma once

#include "runtime/CancelToken.h"
#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"
#include "store/UsageSummary.h"

#include <QLocale>
#include <QUuid>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cantomelle {

// How much the saved library holds and how fast its dictations were spoken, counted on
// this device. Every refresh (a library change or "Refresh") starts a new load after a
// short wait, so that a burst of changes costs one count; an older load never shows.
class UsagePage final : public QWidget {
    Q_OBJECT

public:
    using Load = std::function<QCoro::Task<UsageSummary>(CancelToken)>;

    static constexpr Seconds coalescing { 0.1 };
    static inline const QString introTitle = QStringLiteral("Saved library on this device");
    static inline const QString introText = QStringLiteral(
        "Counts reflect the history you keep. Deleting history reduces these totals. Notes and scratchpad text aren’t "
        "included.");
    static inline const QString countingText = QStringLiteral("Counting saved history…");
    static inline const QString failedText
        = QStringLiteral("Couldn’t read the full history. Your saved library hasn’t been changed.");
    static inline const QString savedHistoryTitle = QStringLiteral("Saved history");
    static inline const QString wordsLabel = QStringLiteral("Words written");
    static inline const QString entriesLabel = QStringLiteral("History entries");
    static inline const QString blankLabel = QStringLiteral("Entries without saved text");
    static inline const QString paceTitle = QStringLiteral("Recording pace");
    static inline const QString paceLabel = QStringLiteral("Recognized words per minute");
    static inline const QString notMeasured = QStringLiteral("Not measured yet");
    static inline const QString timedLabel = QStringLiteral("Timed recording");
    static inline const QString timedEntriesLabel = QStringLiteral("Timed entries");
    static inline const QString paceNote = QStringLiteral(
        "Pace uses recognized words and capture time before AI cleanup. Pauses count; expanded snippets don’t inflate "
        "it. It is an estimate, not an accuracy score.");
    static inline const QString exclusionNote = QStringLiteral(
        "Older imports and recordings without timing are excluded from pace, along with unfinished or cancelled "
        "dictations.");
    static inline const QString refreshTitle = QStringLiteral("Refresh");

    // Recognised words per minute of recorded time, rounded half to even; "Not measured yet"
    // without both.
    static QString paceText(const UsageSummary& summary, const QLocale& locale = QLocale());
    // Hours, then two-digit minutes and seconds, with the locale's time separator.
    static QString durationText(double seconds, const QLocale& locale = QLocale());

    explicit UsagePage(Load load, QWidget* parent = nullptr);

    const std::optional<UsageSummary>& summary() const { return m_summary; }
    bool failed() const { return m_failed; }
    // Starts a new load; the one running is cancelled.
    void refresh();

private:
    static QCoro::Task<void> run(QPointer<UsagePage> self, Load load, QUuid request, CancelToken token);
    void render();

    Load m_load;
    QUuid m_request;
    std::optional<UsageSummary> m_summary;
    bool m_failed = false;
    TaskHandle<void> m_loading;
    QVBoxLayout* m_state = nullptr;
    QWidget* m_shown = nullptr;
};

} // namespace cantomelle
