#pragma once

#include "sync/links/SyncPrivacyLocalChoice.h"
#include "sync/client/SyncPrivacyLocalReview.h"
#include "sync/links/KeptCopyReview.h"
#include "sync/ui/SyncSheet.h"

#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace cantomelle {

// What the local copy review decides over: a copy left after a cloud deletion, or one
// already kept on this device (only removal is offered then).
struct SyncLocalCopyInputs {
    std::optional<SyncPrivacyLocalReview> review;
    std::optional<KeptCopyReview> keptReview;
};

// This device's copy as the sheet shows it, when there is one.
std::optional<SyncLocalReview> localCopyOf(const SyncLocalCopyInputs& inputs);
// The review's deletion has a receipt saying the server had no copy.
bool noCloudCopy(const SyncLocalCopyInputs& inputs);
QString localCopyTitle(std::optional<SyncPrivacyLocalChoice> result);
QString localCopyExplanation(const SyncLocalCopyInputs& inputs);
QString localCopyOutcome(const SyncLocalCopyInputs& inputs, SyncPrivacyLocalChoice result);

// Keep this device's copy of an item deleted in the cloud, or remove it from this device.
// Cloud data never changes from here; one model operation carries the choice out.
class SyncPrivacyLocalReviewView final : public SyncSheet {
    Q_OBJECT

public:
    SyncPrivacyLocalReviewView(SyncModel& model, SyncLocalCopyInputs inputs, QWidget* parent);

    SyncPrivacyLocalChoice choice() const { return m_choice; }
    const std::optional<SyncPrivacyLocalChoice>& result() const { return m_result; }
    bool failed() const { return m_failed; }

protected:
    void refresh() override;

private:
    void ask(SyncPrivacyLocalChoice choice);
    void confirm();
    static QCoro::Task<void> run(QPointer<SyncPrivacyLocalReviewView> view, QPointer<SyncModel> model,
        SyncLocalCopyInputs inputs, SyncPrivacyLocalChoice choice, QUuid presentation);
    void answer(bool done, SyncPrivacyLocalChoice choice);
    void buildContent();

    SyncLocalCopyInputs m_inputs;
    SyncPrivacyLocalChoice m_choice = SyncPrivacyLocalChoice::keepOnDevice;
    bool m_attempted = false;
    std::optional<SyncPrivacyLocalChoice> m_result;
    bool m_failed = false;
    QLabel* m_title = nullptr;
    QWidget* m_deciding = nullptr;
    QLabel* m_outcome = nullptr;
    QLabel* m_failure = nullptr;
    QPushButton* m_keep = nullptr;
    QPushButton* m_remove = nullptr;
    QWidget* m_decisionButtons = nullptr;
    QPushButton* m_done = nullptr;
};

} // namespace cantomelle
