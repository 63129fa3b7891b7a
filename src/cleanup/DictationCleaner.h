#pragma once

#include "cleanup/CleanupOutcome.h"
#include "cleanup/CleanupStyle.h"
#include "cleanup/OnDeviceCleaner.h"
#include "cleanup/SpokenTakeBack.h"
#include "platform/LanguageModel.h"
#include "runtime/CancelToken.h"
#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>
#include <optional>

namespace cantomelle {

// Cleans a finished dictation with the on-device language model: punctuation, capitals
// and layout for the style, never other words. A slow, failing or disobedient model never
// costs the dictation: every run ends in a checked model edit or in the rule passes over
// what was said. Main thread only; the owner keeps it for as long as its runs last.
class DictationCleaner : public OnDeviceCleaner {
public:
    // Longest a cancelled or timed-out model call keeps the cleaner busy: a model that stops
    // when asked ends sooner, and one that never comes back is abandoned then, so that the
    // next dictation can use the model.
    static constexpr Seconds abandonAfter { 1.0 };

    explicit DictationCleaner(LanguageModel& model);

    // Makes and prewarms the session of the next run, unless one with these settings is
    // ready. Nothing for the style `unchanged`, an unavailable model or language, or while
    // a model call is in progress.
    void prewarm(CleanupStyle style, const QString& locale, bool takeBacks) override;

    // One cleanup of the recognised text, within `timeout` for the model stage. Never fails.
    // Take-backs are used for English only; `token` is the calling task's.
    QCoro::Task<CleanupOutcome> run(QString original, CleanupStyle style, QString locale, Seconds timeout,
        std::optional<SpokenTakeBack::Context> takeBacks, CancelToken token) override;

    // True once no model call is in progress, unless `token` is cancelled or the timeout
    // passes first.
    QCoro::Task<bool> waitUntilIdle(Seconds timeout, CancelToken token) override;

    // A model call of this cleaner is in progress.
    bool isWorking() const;

    // Drops the prepared session, when a dictation ends without a run.
    void clearPrepared() { m_prepared.reset(); }
    bool hasPrepared() const { return m_prepared.has_value(); }

    // The model call in progress, shared with the calls themselves; defined with the cleaner.
    struct Work;

private:
    struct Prepared {
        CleanupStyle style;
        QString locale;
        bool takeBacks = false;
        std::shared_ptr<LanguageModelSession> session;
    };

    std::shared_ptr<LanguageModelSession> sessionFor(CleanupStyle style, const QString& locale, bool takeBacks);
    void abandonUnlessEnded(quint64 call);

    LanguageModel& m_model;
    // Shared with model calls, which may outlive a run.
    std::shared_ptr<Work> m_work;
    std::optional<Prepared> m_prepared;
    TaskHandle<> m_abandonment;
};

} // namespace cantomelle
