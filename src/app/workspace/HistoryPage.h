/*
 * Declares a page that works on a window it doesn't own. The window is held by reference and the
 * haptic callback by value, while the child widgets are raw pointers that start null. Some
 * accessors hand those pointers out as they are; the others dereference them and so need the
 * widget to exist already.
 */
#pragma once

#include "platform/HapticPerformer.h"

#include <QUuid>
#include <QWidget>

#include <functional>

// Forward declarations are enough here because the class holds these types only by pointer or
// reference. Code that calls into one of them has to include its header itself.
class QHBoxLayout;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace cantomelle {

class ArchiveHistoryView;
class DailyReadout;
class DictationTimelineSection;
class HistorySearchCapsule;
class ImportedHistorySource;
class SegmentedPicker;
class WorkspaceTranscript;
class WorkspaceWindow;

// The Dictation page: the recent history as a searchable list, one dictation open in its
// detail with the list beside it, or the imported history; a header with the search, the
// source switch and "Latest" or today's count. It keeps no state of its own: everything it
// shows and changes is the window's.
class HistoryPage final : public QWidget {
    Q_OBJECT

public:
    // Being inline, these strings have one definition however many sources include the header.
    // They are still built during static initialization, so another file's static initializer
    // can't count on them being ready.
    static inline const QString searchPlaceholder = QStringLiteral("Search your dictations");
    static inline const QString columnSearchPlaceholder = QStringLiteral("Search history");
    static inline const QString backTitle = QStringLiteral("All dictations");
    static inline const QString historyTitle = QStringLiteral("History");
    static inline const QString closeHistoryTitle = QStringLiteral("Close history");
    static inline const QString searchHelp = QStringLiteral("Search history (Ctrl+F)");
    static inline const QString searchLabel = QStringLiteral("Search history");
    static inline const QString recentTitle = QStringLiteral("Recent");
    static inline const QString latestTitle = QStringLiteral("Latest");
    static inline const QString latestHelp = QStringLiteral("Show the latest dictation");
    static inline const QString emptyTitle = QStringLiteral("Your words, kept here");
    static inline const QString emptyDescription = QStringLiteral(
        "Start a dictation from any app. Your finished words and their original will be kept here.");
    static constexpr double readoutWidth = 800;
    static constexpr double columnWidthFrom = 960;
    static constexpr double originalWidthFrom = 1140;
    // Taken out of a width of 960, a column of 280 leaves 680 for what sits beside it, and out of
    // 1140 it leaves 860. Changing this figure shifts both remainders.
    static constexpr int listColumnWidth = 280;

    static QString importedTitle(qint64 count);

    // The window must outlive the page, which keeps the reference for its whole life. The callback
    // is taken by value, so the page doesn't depend on the caller's copy.
    HistoryPage(WorkspaceWindow& window, std::function<void(HapticPattern)> haptic, QWidget* parent = nullptr);
    ~HistoryPage() override;

    // The page's actions, as its controls run them.
    void openHistoryEntry(const QUuid& id);
    bool copyHistoryText(const QString& text);
    void back();
    void toggleHistory();
    void searchHistory();
    void chooseHistoryEntry(const QUuid& id);
    void search();

    // No member stores a Mode, so mode() has to derive the answer when it is called instead of
    // returning a saved value.
    enum class Mode { imported, loading, empty, list, reading };
    Mode mode() const;
    ArchiveHistoryView* archive() const { return m_archive; }
    WorkspaceTranscript* transcript() const { return m_transcript; }
    // This accessor and the reference-returning ones below dereference without a check, so call
    // them only once the widget has been created. archive() and transcript() return the pointer
    // itself, which can be tested for null.
    DictationTimelineSection& timeline() const { return *m_timeline; }
    DictationTimelineSection& columnList() const { return *m_columnList; }
    QWidget& listColumn() const { return *m_column; }
    HistorySearchCapsule& headerSearch() const { return *m_headerSearch; }
    HistorySearchCapsule& columnSearch() const { return *m_columnSearch; }
    DailyReadout& readout() const { return *m_readout; }

private:
    void buildHeader(QHBoxLayout* header);
    void buildBody(QStackedLayout* body);
    void refresh();
    void refreshHeader();
    void refreshReader();
    void focusColumnSearch();

    WorkspaceWindow& m_window;
    std::function<void(HapticPattern)> m_haptic;
    ImportedHistorySource* m_source = nullptr;

    HistorySearchCapsule* m_headerSearch = nullptr;
    QPushButton* m_back = nullptr;
    QToolButton* m_toggle = nullptr;
    QToolButton* m_searchButton = nullptr;
    SegmentedPicker* m_sources = nullptr;
    QPushButton* m_latest = nullptr;
    DailyReadout* m_readout = nullptr;

    // A stacked layout shows one of its widgets at a time, so switching views leaves the others
    // alive but hidden.
    QStackedLayout* m_body = nullptr;
    QWidget* m_archiveHost = nullptr;
    ArchiveHistoryView* m_archive = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_empty = nullptr;
    DictationTimelineSection* m_timeline = nullptr;
    QWidget* m_reader = nullptr;
    QWidget* m_column = nullptr;
    HistorySearchCapsule* m_columnSearch = nullptr;
    DictationTimelineSection* m_columnList = nullptr;
    QWidget* m_columnDivider = nullptr;
    QWidget* m_detailHost = nullptr;
    WorkspaceTranscript* m_transcript = nullptr;
};

} // namespace cantomelle
