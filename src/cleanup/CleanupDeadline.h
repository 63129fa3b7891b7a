#pragma once

#include "cleanup/CleanupOutcome.h"
#include "cleanup/SpokenTakeBack.h"
#include "platform/LanguageModelError.h"
#include "runtime/CancelToken.h"
#include "runtime/Clock.h"
#include "runtime/OneShot.h"
#include "runtime/Result.h"
#include "runtime/TaskHandle.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

// The language-model stage of a cleanup, raced against its timeout and the caller's
// cancellation. The first of the three settles the outcome, exactly once; a reply is kept
// only when it keeps the spoken words, and every other outcome carries the transcript the
// race was given. Main thread only.
class CleanupDeadline : public std::enable_shared_from_this<CleanupDeadline> {
public:
    // The model call; it is asked to stop through the token once the race is settled.
    using Operation = std::function<QCoro::Task<Result<QString, LanguageModelError>>(CancelToken)>;

    // `original` is the transcript the model was given; `allowEnglishFillers` lets the
    // reply drop its hesitation words, and with `takeBacks` (English only) the reply may
    // carry out the speaker's take-backs itself. `caller` is the calling task's token.
    static QCoro::Task<CleanupOutcome> run(QString original, Seconds timeout, bool allowEnglishFillers,
        std::optional<SpokenTakeBack::Context> takeBacks, Operation operation, CancelToken caller);

    // Settles the race; later calls do nothing.
    void finish(const QString& state, std::optional<QString> text = std::nullopt,
        std::optional<QString> errorKind = std::nullopt);

    CleanupDeadline(QString original, bool allowEnglishFillers, std::optional<SpokenTakeBack::Context> takeBacks);

private:
    void start(Seconds timeout, Operation operation);
    void judge(const QString& reply);

    OneShot<CleanupOutcome> m_continuation;
    TaskHandle<> m_worker;
    TaskHandle<> m_timer;
    bool m_completed = false;
    QString m_original;
    Seconds m_began;
    bool m_allowEnglishFillers = false;
    std::optional<SpokenTakeBack::Context> m_takeBacks;
};

// Whole milliseconds of a duration, truncated.
qint64 wholeMilliseconds(Seconds duration);

} // namespace cantomelle
