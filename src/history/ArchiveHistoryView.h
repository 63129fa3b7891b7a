#pragma once

#include "history/WorkspaceTranscript.h"
#include "runtime/TaskHandle.h"
#include "store/CaptureResult.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace cantomelle {

class CaptureListView;
class ImportedDictationDetail;
class ImportedHistorySource;

// The imported history: a searchable list loaded 100 entries at a time beside the selected
// entry's detail. Every reload hides the text until the selection has been confirmed again
// with the store; results of an older reload, search, revision or busy state are dropped.
class ArchiveHistoryView final : public QWidget {
    Q_OBJECT

public:
    static constexpr Seconds searchDebounce { 0.15 };
    static constexpr double narrowWidth = 960;
    static constexpr int columnWidth = 280;
    static inline const QString searchPlaceholder = QStringLiteral("Search imported history");
    static inline const QString loadFailed = QStringLiteral("Couldn’t load imported history. Try again.");
    static inline const QString verifyFailed
        = QStringLiteral("Couldn’t verify imported history. Retry before reading saved text.");
    static inline const QString copyFailed = QStringLiteral("Couldn’t copy this dictation. Try again.");
    static inline const QString retryTitle = QStringLiteral("Retry");
    static inline const QString loadMoreTitle = QStringLiteral("Load more");
    static inline const QString noImported = QStringLiteral("No imported history");
    static inline const QString noMatches = QStringLiteral("No matches");

    struct State {
        QString query;
        std::vector<CaptureResult> rows;
        bool hasMore = false;
        bool loading = false;
        bool pendingPage = false;
        std::optional<QString> failure;
        std::optional<QUuid> selected;
        std::optional<CaptureResult> selectedRecord;
        bool validatingSelection = false;
        QUuid generation = QUuid::createUuid();
        int retry = 0;
        QString loadedQuery;
        std::optional<qint64> loadedRevision;
        int loadedRetry = 0;
    };

    // `services.removed` is replaced by the view's own clearing of the selection.
    ArchiveHistoryView(ImportedHistorySource& source, TranscriptServices services, TranscriptView view,
        int searchRequest, QWidget* parent = nullptr);

    const State& state() const { return m_state; }
    bool contentHidden() const;
    bool narrow() const { return m_view.width < narrowWidth; }
    void setView(TranscriptView view);
    // A changed count moves keyboard focus to the search field once the current update ends.
    void setSearchRequest(int request);

    void setQuery(const QString& query);
    void loadMore();
    void retryLoad();
    void select(const CaptureResult& entry);
    void selectRow(const std::optional<QUuid>& id);
    // The detail's copy: clears the clipboard and writes the text; a refusal shows in the list.
    bool copyDictation(const QString& text);
    void clearSelection();

    QLineEdit& searchField() const { return *m_search; }
    CaptureListView& list() const { return *m_list; }
    ImportedDictationDetail& detail() const { return *m_detail; }
    QWidget& listColumn() const { return *m_column; }

Q_SIGNALS:
    void historyVisibleRequested(bool visible);
    void originalVisibleRequested(bool visible);

private:
    struct ReloadKey {
        qint64 revision = 0;
        bool busy = false;
        int retry = 0;
        QString query;
        bool operator==(const ReloadKey&) const = default;
    };
    ReloadKey key() const;
    void reloadWhenKeyChanged();
    static QCoro::Task<void> reload(QPointer<ArchiveHistoryView> self, CancelToken token);
    static QCoro::Task<bool> loadNextPage(
        QPointer<ArchiveHistoryView> self, std::optional<QUuid> token, CancelToken cancel);
    static QCoro::Task<void> loadMoreTask(QPointer<ArchiveHistoryView> self);
    bool current(const QUuid& token, const CancelToken& cancel, qint64 revision) const;
    void syncRows();
    void render();

    ImportedHistorySource& m_source;
    TranscriptServices m_services;
    TranscriptView m_view;
    int m_searchRequest = 0;
    State m_state;
    std::optional<ReloadKey> m_key;
    TaskHandle<void> m_reload;

    QWidget* m_column = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_failure = nullptr;
    QPushButton* m_retry = nullptr;
    CaptureListView* m_list = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_loadMore = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_divider = nullptr;
    ImportedDictationDetail* m_detail = nullptr;
};

} // namespace cantomelle
