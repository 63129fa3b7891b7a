#pragma once

#include "cleanup/CleanupOutcome.h"
#include "cleanup/CleanupStyle.h"
#include "cleanup/DictationCleaner.h"
#include "cleanup/SpokenTakeBack.h"
#include "dictation/RecorderHooks.h"
#include "dictation/RecorderServices.h"
#include "dictation/SpeculationGate.h"
#include "dictation/SpeculativeResult.h"
#include "runtime/TaskHandle.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace cantomelle {

// The cleanup made while the user speaks: its passes while listening, the speculative
// result the final text may reuse, the gate that times it and the cleaner that makes it.
class SpeculationControl final : public QObject {
public:
    explicit SpeculationControl(const RecorderServices& services);

    // The hooks of the live cleanup; the final cleanup is not among them.
    void setHooks(const RecorderCleanupHooks& hooks);

    SpeculativeResult& speculation() { return m_speculation; }
    SpeculationGate& gate() { return m_gate; }
    const SpeculationGate& gate() const { return m_gate; }
    bool running() const { return m_timer.isActive(); }
    // Made on first use.
    DictationCleaner& speculativeCleaner();

    // While listening: the passes run every 0.1 s until one says to stop.
    // `prewarm`: the speculation loop's cleaner is readied for the capture.
    void start(const QUuid& generation, const QString& locale, CleanupStyle style, bool takeBacks, bool prewarm);
    void stop() { m_timer.reset(); }
    // A new dictation: the gate starts over.
    void resetGate();
    void cancelSpeculativeResult() { m_speculation.cancel(); }
    // The speculative cleanup to reuse for the final text of `key`, or nothing.
    std::shared_ptr<TaskHandle<CleanupOutcome>> reusableSpeculativeResult(const SpeculativeResult::Key& key);
    // The words changed: a cleanup of the earlier ones no longer serves.
    void textRevised();
    // Drops the speculative cleaner's prepared session when the cleaner was made.
    void forgetPreparedSession();
    void resetTail();
    // The editing route of a dictation that drew its generation, and its cancel.
    void beginDictation();
    void cancelEditing();
    LiveCleanupLoop chooseLoop() const;
    std::shared_ptr<const FinalEditing> finalEditing(const FinalCleanupJob& job) const;
    // At Stop: the final text made from the tail cleaned while the user spoke, or none.
    QCoro::Task<std::optional<CleanupOutcome>> finishTail(QUuid captureID, QString text, CleanupStyle style,
        QString locale, std::optional<SpokenTakeBack::Context> takeBacks, Seconds deadline, CancelToken token);

private:
    const RecorderServices& m_services;

    decltype(RecorderCleanupHooks::beginDictation) m_beginDictation;
    decltype(RecorderCleanupHooks::cancelEditing) m_cancelEditing;
    decltype(RecorderCleanupHooks::chooseLoop) m_chooseLoop;
    decltype(RecorderCleanupHooks::finalEditing) m_finalEditing;
    decltype(RecorderCleanupHooks::resetTail) m_resetTail;
    decltype(RecorderCleanupHooks::speculationPass) m_speculationPass;
    decltype(RecorderCleanupHooks::finishTail) m_finishTail;

    SpeculativeResult m_speculation;
    SpeculationGate m_gate;
    TaskHandle<void> m_timer;
    std::unique_ptr<DictationCleaner> m_speculativeCleaner;
};

} // namespace cantomelle
