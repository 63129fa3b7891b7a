#pragma once

#include "livecleanup/cloud/ContextualEditingProvider.h"
#include "livecleanup/editor/ContextualEditingOutcome.h"
#include "livecleanup/editor/EditingPermission.h"
#include "runtime/Clock.h"
#include "runtime/OneShot.h"
#include "runtime/TaskHandle.h"

#include <QUuid>

#include <memory>
#include <optional>

namespace cantomelle {

// Turns one piece of dictated text into an edited text through its provider: it never waits
// past the caller's limit, runs one provider call at a time and always answers with a text
// the caller can deliver. A provider call abandoned by a time-out or a cancel keeps the
// editor busy until it returns. Main thread; made with std::make_shared, since its provider
// calls hold it.
class ContextualEditor final : public std::enable_shared_from_this<ContextualEditor> {
public:
    static constexpr Seconds longestTimeout { 30.0 };
    static constexpr qsizetype originalLimit = 5'000;
    static constexpr qsizetype replyLimit = 16'000;

    explicit ContextualEditor(std::shared_ptr<ContextualEditingProvider> provider);

    EditingLocation location() const { return m_location; }
    // Never throws; `token` is the calling task's.
    QCoro::Task<ContextualEditingOutcome> edit(
        ContextualEditingRequest request, EditingPermission permission, Seconds timeout, CancelToken token);
    // A provider call has not returned yet.
    bool isEditing() const { return m_workerID.has_value(); }
    // The edit waiting for its outcome gets `cancelled` now; its provider call drains.
    void cancelActive();

private:
    using State = ContextualEditingOutcome::State;

    // One edit that passed the checks; finished once, by the first of its provider call, its
    // timer and a cancel.
    struct Race {
        ContextualEditingRequest request;
        OneShot<ContextualEditingOutcome> continuation;
        TaskHandle<void> worker;
        TaskHandle<void> timer;
        bool completed = false;
    };

    static QCoro::Task<void> work(std::shared_ptr<ContextualEditor> self, std::shared_ptr<Race> race, CancelToken token);
    static QCoro::Task<void> expire(std::shared_ptr<Race> race, Seconds timeout, CancelToken token);
    static void finishRace(Race& race, State state, std::optional<QString> text = std::nullopt);
    static ContextualEditingOutcome outcomeOf(const ContextualEditingRequest& request, State state);

    std::shared_ptr<ContextualEditingProvider> m_provider;
    EditingLocation m_location;
    std::shared_ptr<Race> m_active;
    std::optional<QUuid> m_workerID;
};

// Returns once `editor` has no provider call under way, or after 1 s, looking every 0.02 s;
// at once without an editor or when the wait is cancelled.
QCoro::Task<void> waitForEditorIdle(std::shared_ptr<ContextualEditor> editor, CancelToken token);

} // namespace cantomelle
