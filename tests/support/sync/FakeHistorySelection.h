#pragma once

#include "store/CaptureResult.h"
#include "sync/client/SyncBindings.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/links/HistorySelectionReview.h"

#include <QString>
#include <QUuid>

#include <exception>
#include <memory>
#include <vector>

namespace cantomelle::test {

// The history selection of a library store in memory: pages offer, 64 at a time, the offered
// captures that its own device state does not know yet, and an include runs the real include
// step over that state. Calls are recorded as "reviewHistory:<offset>", "reviewArchive:<offset>",
// "includeHistory" and "includeArchive".
class FakeHistorySelection {
public:
    using Source = HistorySelectionReview::Source;

    // The device state of `account` with history on.
    explicit FakeHistorySelection(const QUuid& account);

    // `base` with its four history closures replaced by these.
    SyncBindings over(const SyncBindings& base) const;

    void offer(Source source, std::vector<CaptureResult> captures);
    // Every page holds one new capture, however many were included before.
    void offerEndlessly();
    SyncDeviceState& deviceState();
    const SyncDeviceState& deviceState() const;
    const std::vector<QString>& calls() const;
    int count(const QString& call) const;
    // The captures the store stamped, in order.
    const std::vector<QUuid>& committed() const;
    // Every later page load throws `error`.
    void failReviews(std::exception_ptr error);
    // Later page loads wait until released (or cancelled); then answer as they would have.
    void holdReviews();
    void releaseReviews();
    int waitingReviews() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// A finished capture with text "<prefix> <n>" made at time n.
CaptureResult selectionCapture(int n, const QString& prefix = QStringLiteral("Dictation"));

} // namespace cantomelle::test
