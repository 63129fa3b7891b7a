#pragma once

#include "sync/client/SyncPrivacyLocalReview.h"
#include "sync/links/SyncConflictReview.h"
#include "sync/ui/SyncPrivacyListing.h"
#include "sync/ui/SyncPrivacyReviewView.h"
#include "sync/ui/SyncSheet.h"

#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cantomelle {

class LazyRowStack;
class SyncButtonRow;

// What one opening of a row prepared: exactly one review, or the kept copies list.
struct SyncPrivacySelection {
    QUuid id = QUuid::createUuid();
    SyncPrivacyReviewInputs reviews;
    std::optional<SyncPrivacyLocalReview> local;
    std::optional<SyncConflictReview> download;
    bool keptList = false;
};

// "Your synced items": this device's synced records by tab, the saved deletion requests, and
// the way to each review. It changes nothing itself; the reviews it opens and the model do.
class SyncPrivacyView final : public SyncSheet {
    Q_OBJECT

public:
    SyncPrivacyView(SyncModel& model, QWidget* parent);

    SyncPrivacyTab tab() const { return m_tab; }
    int page() const { return m_page; }
    bool opening() const { return m_opening; }
    const std::optional<QString>& message() const { return m_message; }
    // The number of items of the current tab.
    int itemCount() const;
    // The review sheet shown for the current selection, if any.
    QDialog* reviewSheet() const { return m_review; }

    void setTab(SyncPrivacyTab tab);
    void setPage(int page);

protected:
    void refresh() override;

private:
    QWidget* buildHeader();
    QWidget* buildTabs();
    QWidget* buildPager();
    QWidget* recordRow(const SyncRecord& record, QWidget* parent);
    QWidget* requestRow(const SyncPrivacyDeletion& request, QWidget* parent);
    void rebuildRows();
    QWidget* buildRow(int index, QWidget* parent);
    void updateEnabled();

    void openRecordReview(const SyncRecord& record);
    void openConflictReview(const SyncPrivacyDeletion& request);
    void openLocalReview(const SyncPrivacyDeletion& request);
    // Opens the sheet `load` prepares; a failed load shows `failure` instead.
    using SelectionLoad = std::function<QCoro::Task<SyncPrivacySelection>(SyncModel&)>;
    void startOpening(QString failure, SelectionLoad load);
    void opened(SyncPrivacySelection selection);
    void openingFailed(const QString& text);
    static QCoro::Task<void> prepare(
        QPointer<SyncPrivacyView> view, QPointer<SyncModel> model, QString failure, SelectionLoad load);
    static QCoro::Task<SyncPrivacySelection> recordSelection(SyncModel& model, SyncRecord record);
    static QCoro::Task<SyncPrivacySelection> conflictSelection(SyncModel& model, SyncPrivacyDeletion request);
    static QCoro::Task<SyncPrivacySelection> localSelection(SyncModel& model, SyncPrivacyDeletion request);
    static QCoro::Task<SyncPrivacySelection> downloadSelection(SyncModel& model, QUuid recordID);
    static QCoro::Task<void> checkForUpdates(QPointer<SyncModel> model, QUuid presentation);
    static QCoro::Task<void> retry(QPointer<SyncModel> model);
    void present(SyncPrivacySelection selection);
    QPushButton* downloadButton(const SyncRecord& record, QWidget* parent);
    void openDownload(const SyncRecord& record);
    QDialog* downloadSheet(SyncConflictReview review);
    void reviewClosed();

    SyncPrivacyTab m_tab = SyncPrivacyTab::synced;
    int m_page = 0;
    bool m_opening = false;
    std::optional<QString> m_message;
    QPointer<QDialog> m_review;

    std::vector<QPushButton*> m_tabs;
    QPushButton* m_kept = nullptr;
    QLabel* m_empty = nullptr;
    // Only the rows on screen exist; the page's records or requests are kept here.
    LazyRowStack* m_rows = nullptr;
    std::vector<SyncRecord> m_pageRecords;
    std::vector<SyncPrivacyDeletion> m_pageRequests;
    QLabel* m_footnote = nullptr;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_loading = nullptr;
    QLabel* m_openingLabel = nullptr;
    QPushButton* m_previous = nullptr;
    QLabel* m_range = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_check = nullptr;
    QLabel* m_failure = nullptr;
};

} // namespace cantomelle
