#pragma once

#include "dictation/RecorderClosures.h"
#include "dictation/RecorderServices.h"
#include "input/insertion/InsertionOutcome.h"
#include "input/insertion/Target.h"
#include "personalize/CorrectionLearner.h"
#include "store/CaptureResult.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace cantomelle {

class DictationSession;
class LivePreview;

// Learning the words the user corrects in the field a dictation went into, and the notices
// of what was saved.
class CorrectionFollowUp final : public QObject {
public:
    static constexpr Seconds correctionWatchLimit { 60.0 };
    static constexpr Seconds correctionReadInterval { 0.4 };
    // Deliveries into one field this close together share their notices.
    static constexpr Seconds sharedNoticesWindow { 120.0 };
    // The watched field and when its watch began.
    struct OpenWatch {
        qint64 pid = 0;
        ElementRef element;
        Seconds began {};
    };

    CorrectionFollowUp(
        const RecorderServices& services, RecorderClosures& closures, DictationSession& session, LivePreview& preview);

    CorrectionLearner& correctionLearner() { return m_correctionLearner; }
    const std::optional<OpenWatch>& openWatch() const { return m_openWatch; }
    const QStringList& messageSaved() const { return m_messageSaved; }
    const QStringList& messageAlready() const { return m_messageAlready; }

    // After a delivery; `typed` is the text as it went into the field and `confirmInsertion`
    // confirms an unconfirmed insertion once the field shows it.
    void start(const CaptureResult& result, const std::optional<Target>& target, InsertionOutcome outcome,
        const QString& typed, std::function<void()> confirmInsertion);
    void cancel() { m_correctionLearner.cancel(); }
    // Learning is on and `result` is still the dictation on display, kept by the history,
    // with nothing recording, finishing or writing the library.
    bool mayLearnCorrection(const CaptureResult& result) const;
    // Saves one corrected spelling and tells the user.
    QCoro::Task<void> announceSavedWord(QString word, bool atSentenceStart);
    // The recap at the end of a watch.
    void announceSavedWords();

private:
    CorrectionWatch watch(const CaptureResult& result, const Target& target, std::function<void()> confirmInsertion);
    static QCoro::Task<std::optional<CorrectionSnapshot>> readCorrectionSnapshot(
        QPointer<CorrectionFollowUp> self, Target target, CancelToken token);
    static QCoro::Task<void> saveCorrection(QPointer<CorrectionFollowUp> self, SpellingCorrection correction);
    void confirmBySavedSpelling();
    void keepOrClearNotices(const Target& target);

    const RecorderServices& m_services;
    RecorderClosures& m_closures;
    DictationSession& m_session;
    LivePreview& m_preview;

    CorrectionLearner m_correctionLearner;
    std::optional<OpenWatch> m_openWatch;
    QStringList m_messageSaved;
    QStringList m_messageAlready;
};

} // namespace cantomelle
