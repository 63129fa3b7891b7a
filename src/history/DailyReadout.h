#pragma once

#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"
#include "store/UsageSummary.h"

#include <QUuid>
#include <QWidget>

#include <optional>
#include <utility>

class QLabel;

namespace cantomelle {

class LibraryStore;

// One line with today's word and dictation counts of the library's own history. It counts
// again when the library changes, at local midnight and when the application becomes
// active; a count replaced by a newer one never shows.
class DailyReadout final : public QWidget {
    Q_OBJECT

public:
    static inline const QString todayTitle = QStringLiteral("Today");
    static inline const QString unavailable = QStringLiteral("History unavailable");
    static inline const QString counting = QStringLiteral("Counting…");
    static inline const QString help = QStringLiteral("Saved history on this computer. Deleted entries are not counted.");
    static QString wordsText(qint64 words);
    static QString dictationsText(qint64 dictations);

    explicit DailyReadout(LibraryStore& store, QWidget* parent = nullptr);
    ~DailyReadout() override;

    const std::optional<UsageSummary>& summary() const { return m_summary; }
    // The texts shown after "Today".
    QStringList shownTexts() const;
    void recount();

private:
    // Today's totals among `history`, picked out and counted on a worker.
    static QCoro::Task<void> count(QPointer<DailyReadout> self, QUuid revision, SharedList<CaptureResult> history,
        std::pair<double, double> today, CancelToken token);
    void armMidnight();
    void render();

    LibraryStore& m_store;
    QUuid m_revision;
    std::optional<UsageSummary> m_summary;
    TaskHandle<void> m_count;
    std::optional<Clock::WakeId> m_midnight;
    QLabel* m_first = nullptr;
    QLabel* m_second = nullptr;
};

} // namespace cantomelle
