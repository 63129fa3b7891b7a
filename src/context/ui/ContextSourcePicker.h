#pragma once

#include "context/ContextRecentMatch.h"
#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"
#include "store/CaptureResult.h"

#include <QDialog>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>
#include <set>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace cantomelle {

class ContextHistoryProviding;
class LazyRowStack;
class SegmentedPicker;

// The sheet that chooses the dictations behind one statement: the Recent history as the
// retention keeps it and the imported history page by page, both searchable, one selection
// of at most 100 across both. Confirming reads the chosen records again and hands them,
// newest first, to `accept`. Window-modal; refuses to close while it works.
class ContextSourcePicker final : public QDialog {
    Q_OBJECT

public:
    using Accept = std::function<void(std::vector<CaptureResult> records)>;

    static constexpr std::size_t maxSelected = 100;
    static constexpr std::size_t pageGrowth = 100;
    static constexpr Seconds typingPause { 0.18 };

    ContextSourcePicker(
        ContextHistoryProviding& history, std::set<QUuid> selected, Accept accept, QWidget* parent = nullptr);
    ~ContextSourcePicker() override;

    const std::set<QUuid>& selected() const { return m_selected; }
    bool imported() const { return m_imported; }
    const QString& query() const { return m_query; }
    bool busy() const { return m_busy; }
    bool confirming() const { return m_confirming; }
    bool hasMore() const { return m_hasMore; }
    qint64 offset() const { return m_offset; }
    std::size_t recentLimit() const { return m_recentLimit; }
    const std::optional<QString>& message() const { return m_message; }
    // The records shown as rows, in order.
    const std::vector<CaptureResult>& visibleRows() const { return m_rows; }
    // Whether "Load more sources" is offered.
    bool offersMore();

    void setImported(bool imported);
    void setQuery(const QString& query);
    void toggleSource(const QUuid& id);
    void clearSelection();
    void loadMore();
    void confirmSelection();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildList();
    void restartLoading();
    void historyChanged();
    void render();
    void renderRows();
    static QCoro::Task<void> waitThenLoad(QPointer<ContextSourcePicker> picker, CancelToken token);
    static QCoro::Task<void> loadImportedPage(
        QPointer<ContextSourcePicker> picker, ContextHistoryProviding& history, CancelToken token);
    static QCoro::Task<void> confirm(
        QPointer<ContextSourcePicker> picker, ContextHistoryProviding& history, std::set<QUuid> ids);

    ContextHistoryProviding& m_history;
    Accept m_accept;
    ContextRecentMatch m_recent;
    std::set<QUuid> m_selected;
    bool m_imported = false;
    QString m_query;
    std::vector<CaptureResult> m_archived;
    qint64 m_offset = 0;
    std::size_t m_recentLimit = pageGrowth;
    QUuid m_requestID = QUuid::createUuid();
    bool m_confirming = false;
    bool m_hasMore = false;
    bool m_busy = false;
    std::optional<QString> m_message;
    std::vector<CaptureResult> m_rows;
    bool m_historyStale = false;
    bool m_started = false;
    TaskHandle<> m_restart;

    SegmentedPicker* m_historyChoice = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_messageText = nullptr;
    LazyRowStack* m_stack = nullptr;
    QPushButton* m_more = nullptr;
    QLabel* m_nothing = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_use = nullptr;
};

} // namespace cantomelle
