#pragma once

#include "runtime/SharedList.h"
#include "store/CaptureResult.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;

namespace cantomelle {

class CaptureListView;
class LibraryStore;

// The recent history as a list, newest first, filtered by the search text: a row is chosen
// by click or keyboard and copied with Ctrl+C or its menu; a search that finds nothing says
// so. It re-reads the library whenever the store changes.
class DictationTimelineSection final : public QWidget {
    Q_OBJECT

public:
    static inline const QString copyTitle = QStringLiteral("Copy");
    static inline const QString checkSpelling = QStringLiteral("Check the spelling or try a new search.");
    // The no-results title for `query`.
    static QString noResultsTitle(const QString& query);

    // The entries whose final or first recognised text contains `query` as the user's locale
    // compares without case, in their order; an empty query keeps them all. The query is
    // taken as typed. Pure; any thread.
    // The kept entries are shared with `history`, not copied.
    static SharedList<CaptureResult> filter(const SharedList<CaptureResult>& history, const QString& query);

    // `copy` puts a text on the clipboard and says whether it was taken.
    DictationTimelineSection(LibraryStore& store, std::function<bool(const QString&)> copy, QWidget* parent = nullptr);

    void setQuery(const QString& query);
    void showSelected(const std::optional<QUuid>& id);
    CaptureListView& list() const { return *m_list; }
    bool showsNoResults() const;
    // Until the store has read the history.
    bool showsLoading() const;

Q_SIGNALS:
    void chosen(const QUuid& id);

private:
    void refresh();
    void copyCurrent();

    LibraryStore& m_store;
    std::function<bool(const QString&)> m_copy;
    QString m_query;
    std::optional<QUuid> m_selected;
    SharedList<CaptureResult> m_shownFrom;
    bool m_filtered = false;
    CaptureListView* m_list = nullptr;
    QWidget* m_noResults = nullptr;
    QWidget* m_loading = nullptr;
    QLabel* m_noResultsTitle = nullptr;
    QStackedLayout* m_stack = nullptr;
};

} // namespace cantomelle
