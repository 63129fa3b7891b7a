#pragma once

#include "sync/links/SyncConflictReview.h"
#include "sync/ui/SyncSheet.h"

class QLabel;
class QPushButton;
class QWidget;

namespace cantomelle {

// Downloads the last synced copy of a record onto this device, after the user compared both
// copies and confirmed; the cloud copy never changes. The model refuses what no longer matches.
class SyncDownloadView final : public SyncSheet {
    Q_OBJECT

public:
    SyncDownloadView(SyncModel& model, SyncConflictReview review, QWidget* parent);

    bool attempted() const { return m_attempted; }
    bool finished() const { return m_finished; }
    bool failed() const { return m_failed; }

protected:
    void refresh() override;

private:
    void askToConfirm();
    void download();
    static QCoro::Task<void> run(
        QPointer<SyncDownloadView> view, QPointer<SyncModel> model, SyncConflictReview review, QUuid presentation);
    void answer(bool done);

    SyncConflictReview m_review;
    bool m_attempted = false;
    bool m_finished = false;
    bool m_failed = false;
    QLabel* m_title = nullptr;
    QWidget* m_comparing = nullptr;
    QLabel* m_finishedText = nullptr;
    QLabel* m_failure = nullptr;
    QWidget* m_decision = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_done = nullptr;
};

} // namespace cantomelle
