#pragma once

#include "runtime/TaskHandle.h"
#include "sync/engine/SyncScope.h"
#include "sync/links/SyncConflictReview.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cantomelle {

class SyncConflictSheet;
class SyncModel;
class SyncScopeRow;
class SyncStatusBlock;

// The Sync page: what syncs between the user's devices, each scope's switch, the last pass,
// and the entries to the reviews. It keeps presentation state only (the open sheet, a review
// loading, one error line) and re-reads the model on every change; a new presentation of the
// model closes its sheet and clears that state. GUI thread.
class SyncView final : public QWidget {
    Q_OBJECT

public:
    // Builds the "Synced items & Recently Deleted" entry; an empty one leaves the entry out.
    using PrivacyEntryFactory = std::function<QWidget*(SyncModel& model, QWidget* parent)>;

    static constexpr int mostChangedRows = 64;
    static constexpr int columnWidth = 760;

    SyncView(SyncModel& model, bool isPreview, PrivacyEntryFactory privacyEntry = {}, QWidget* parent = nullptr);
    ~SyncView() override;

    // The page's own error line, shown first in the status block.
    const std::optional<QString>& message() const { return m_message; }
    bool reviewing() const { return m_reviewing; }
    SyncConflictSheet* conflictSheet() const;
    // The privacy state reload that each showing and each new presentation start is running.
    bool reloadingPrivacy() const { return m_reloading.isActive(); }

Q_SIGNALS:
    // "Choose recent history…" (false) or "Choose imported history…" (true).
    void historySelectionRequested(bool archive);
    // "Review writing styles".
    void writingChoiceRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildHeader(bool isPreview, QWidget* parent);
    QWidget* buildHistoryButtons(QWidget* parent);
    QWidget* buildWritingSection(QWidget* parent);
    QWidget* buildChangedSection(QWidget* parent);
    QWidget* buildClosingText(QWidget* parent);
    void refresh();
    void refreshWriting();
    void refreshChanged();
    void resetPresentation();
    void startPresentation();
    void setMessage(std::optional<QString> message);
    void tapScope(SyncScope scope, bool pausing);
    void syncNow();
    void openConflict(const QUuid& recordID);
    void presentConflict(SyncConflictReview review);
    bool writingRequestPending() const;

    static QCoro::Task<void> reloadPrivacy(QPointer<SyncModel> model, CancelToken token);
    static QCoro::Task<void> pause(QPointer<SyncModel> model, SyncScope scope);
    static QCoro::Task<void> turnOn(QPointer<SyncView> view, QPointer<SyncModel> model, QUuid presentation,
        SyncScope scope, QUuid identity, QUuid generation);
    static QCoro::Task<void> syncScopes(QPointer<SyncModel> model, QUuid presentation);
    static QCoro::Task<void> loadConflict(
        QPointer<SyncView> view, QPointer<SyncModel> model, QUuid presentation, QUuid recordID);

    QPointer<SyncModel> m_model;
    QUuid m_presentation;
    bool m_reviewing = false;
    std::optional<QString> m_message;
    QPointer<SyncConflictSheet> m_conflictSheet;
    TaskHandle<> m_reloading;

    std::array<SyncScopeRow*, 3> m_rows {};
    QWidget* m_historyButtons = nullptr;
    QPushButton* m_recent = nullptr;
    QPushButton* m_archive = nullptr;
    SyncStatusBlock* m_status = nullptr;
    QWidget* m_privacyEntry = nullptr;
    QWidget* m_writing = nullptr;
    QLabel* m_writingTitle = nullptr;
    QPushButton* m_writingButton = nullptr;
    QLabel* m_writingFootnote = nullptr;
    QWidget* m_changed = nullptr;
    QVBoxLayout* m_changedRows = nullptr;
    QLabel* m_moreFootnote = nullptr;
    // The changed items shown, in order; the first of the buttons show them, the rest are hidden.
    std::vector<QUuid> m_shownIDs;
    std::vector<QPushButton*> m_reviewButtons;
};

} // namespace cantomelle
