#pragma once

#include "cleanup/CleanupStyle.h"
#include "cleanup/DictationCleaner.h"
#include "cleanup/RecordingWritingContext.h"
#include "dictation/FinalCleanupJob.h"
#include "dictation/RecorderClosures.h"
#include "dictation/RecorderServices.h"
#include "input/insertion/Target.h"
#include "runtime/CancelToken.h"
#include "runtime/TaskHandle.h"
#include "store/CaptureResult.h"
#include "store/LibraryWriteFailure.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

class DictationDelivery;
class DictationDestination;
class DictationSession;
class LivePreview;
class SpeculationControl;

// A recognised text on its way to delivery: the checkpoint of the words, then the final
// cleanup, or the words as recognised when the checkpoint could not be written.
class FinishingPipeline final : public QObject {
public:
    // How long the final cleanup may take from the end of recognition.
    static constexpr Seconds finalCleanupDeadline { 4.0 };

    using FinalCleanup = std::function<QCoro::Task<void>(FinalCleanupJob job, CancelToken token)>;

    FinishingPipeline(const RecorderServices& services, RecorderClosures& closures, DictationSession& session,
        LivePreview& preview, DictationDestination& destination, SpeculationControl& speculation,
        DictationDelivery& delivery);

    void setFinalCleanup(FinalCleanup finalCleanup) { m_finalCleanup = std::move(finalCleanup); }

    // The on-device cleaner of the final cleanup, made on first use.
    DictationCleaner& cleaner();
    // Drops the cleaner's prepared session when the cleaner was made.
    void forgetPreparedSession();
    void cancelCleanup() { m_cleanupTask.reset(); }
    // The delivery is over and the cleanup task is let go, unless `generation` was
    // superseded. True when it was still current.
    bool concludeDelivery(const QUuid& generation);

    // Takes a recognised text to the final cleanup and delivery: false, with the dictation
    // over, when the text is blank. `style` and `context` replace the captured ones.
    bool finish(const QString& text, const QUuid& id, double createdAt, const std::optional<Target>& target,
        const QString& locale, std::optional<double> recordingSeconds, std::optional<CleanupStyle> style,
        std::optional<RecordingWritingContext> context);

private:
    static QCoro::Task<void> deliverUncleaned(QPointer<FinishingPipeline> self, QUuid generation,
        CaptureResult result, std::optional<Target> target, CancelToken token);
    // The final cleanup starts once the checkpoint is written; without one the words go out
    // as recognised.
    static QCoro::Task<void> cleanAfterCheckpoint(QPointer<FinishingPipeline> self,
        std::shared_ptr<QCoro::Task<LibraryWriteResult>> checkpoint, CaptureResult pending, FinalCleanupJob job,
        CancelToken token);

    const RecorderServices& m_services;
    RecorderClosures& m_closures;
    DictationSession& m_session;
    LivePreview& m_preview;
    DictationDestination& m_destination;
    SpeculationControl& m_speculation;
    DictationDelivery& m_delivery;

    FinalCleanup m_finalCleanup;
    std::unique_ptr<DictationCleaner> m_cleaner;
    TaskHandle<void> m_cleanupTask;
};

} // namespace cantomelle
