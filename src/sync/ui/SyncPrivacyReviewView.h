#pragma once

#include "sync/client/SyncDeletionReview.h"
#include "sync/client/SyncRestoreReview.h"
#include "sync/engine/SyncPrivacyConflictReview.h"
#include "sync/ui/SyncSheet.h"

#include <optional>

class QLabel;
class QPushButton;

namespace cantomelle {

// What the privacy review acts on; the presenter sets one.
struct SyncPrivacyReviewInputs {
    std::optional<SyncDeletionReview> deletion;
    std::optional<SyncRestoreReview> restore;
    std::optional<SyncPrivacyConflictReview> conflict;
};

enum class SyncPrivacyReviewKind { statusCheck, confirmedDeletion, deletion, restore };

// The kind by precedence: a status check, a confirmed deletion, a deletion, else a restore.
SyncPrivacyReviewKind privacyReviewKind(const SyncPrivacyReviewInputs& inputs);
// The record shown: an active conflict observation's, else the deletion's, else the restore's.
const SyncRecord* reviewedRecord(const SyncPrivacyReviewInputs& inputs);
QString privacyReviewExplanation(const SyncPrivacyReviewInputs& inputs);

// The confirmation before an item is deleted from all devices, restored, or its saved request
// checked again. It changes nothing itself: one model operation does, and the sheet closes
// only when that succeeded.
class SyncPrivacyReviewView final : public SyncSheet {
    Q_OBJECT

public:
    SyncPrivacyReviewView(SyncModel& model, SyncPrivacyReviewInputs inputs, QWidget* parent);

    bool attempted() const { return m_attempted; }
    bool failed() const { return m_failed; }

protected:
    void refresh() override;

private:
    void askToConfirm();
    void confirm();
    static QCoro::Task<void> run(QPointer<SyncPrivacyReviewView> view, QPointer<SyncModel> model,
        SyncPrivacyReviewInputs inputs, QUuid presentation);
    void answer(bool done);

    SyncPrivacyReviewInputs m_inputs;
    bool m_attempted = false;
    bool m_failed = false;
    QLabel* m_failure = nullptr;
    QPushButton* m_action = nullptr;
};

} // namespace cantomelle
