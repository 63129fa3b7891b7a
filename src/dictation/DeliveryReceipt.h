#pragma once

#include "runtime/RawValueEnum.h"
#include "input/insertion/InsertionOutcome.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "platform/LiveTranscription.h"
#include "runtime/Json.h"

#include <QStringList>
#include <QUuid>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace cantomelle {

class CapturePerformance;
class UserDefaults;

// The diagnostic record of one dictation: which engine served it, how recognition ended,
// which cleanup produced the text, when each stage from Stop to paste was reached, the
// target and insertion events, and how audio capture kept up. One object for the process,
// written from the main thread and from wherever input diagnostics run; every operation
// but `store` works under one lock and only for the dictation the receipt belongs to.
class DeliveryReceipt {
public:
    enum class Stage {
        stopped,
        recognitionReady,
        editingStarted,
        editingFinished,
        historyStarted,
        historyFinished,
        insertionStarted,
        insertionFinished,
        pastePosted,
    };
    enum class SpeechEngine { analyzer, recognizer, recognizerAfterAnalyzer, backup };
    enum class CleanupPath {
        protectedDestination, // "protected"
        snippet,
        contextual,
        speculative,
        fresh,
        deadline,
        unchanged,
        tail,
        literal,
        gated,
        cloudTail,
    };
    enum class RecognitionEnd { final, earlyFinal, error, timeout, silentBackup, audioLimit };

    static inline const QString lastReceiptKey = QStringLiteral("lastDictationDeliveryReceipt");
    static inline const QString recentReceiptsKey = QStringLiteral("recentDictationDeliveryReceipts");
    static constexpr int kSchema = 6;
    static constexpr std::size_t kMaxEvents = 48;
    static constexpr std::size_t kMaxRecent = 12;

    // `clock` answers seconds on the system's monotonic clock.
    explicit DeliveryReceipt(std::function<double()> clock);

    // Starts collecting for a dictation; whatever a previous one left unserialised is dropped.
    void begin(const QUuid& dictationID);
    // The first mark of a stage keeps its time.
    void mark(Stage stage, const std::optional<QUuid>& dictationID);
    // The first end stays.
    void end(RecognitionEnd recognitionEnd, const std::optional<QUuid>& dictationID);
    // The first path stays.
    void setCleanupPath(CleanupPath path, const std::optional<QUuid>& dictationID);
    // The last engine stays; a missing reason keeps the one stored.
    void setSpeechEngine(SpeechEngine engine, std::optional<LiveTranscriptionUnavailable> reason,
        const std::optional<QUuid>& dictationID);
    // The first code stays; -1 for an error outside the speech-recognition domains.
    void setRecognitionError(qint64 code, bool speechRecognitionDomain, const std::optional<QUuid>& dictationID);
    // An input-diagnostic event by its code: only the target and insertion events are kept.
    void recordEvent(int eventCode, const std::optional<QUuid>& dictationID);

    // The finished receipt as a dictionary; none when the identifier is not the active one.
    // Ends the receipt: later calls for the same dictation change nothing.
    std::optional<Json> serialized(const std::optional<QUuid>& dictationID, InsertionOutcome outcome, bool hasTarget,
        const CapturePerformance* performance);
    // Keeps the receipt as the last one and in the list of the 12 most recent. `date` is
    // seconds since 2001-01-01 UTC.
    static void store(Json receipt, UserDefaults& defaults, double date);

    // What the receipt holds now, before it is serialised.
    std::optional<QUuid> activeID() const;
    // The target and insertion events kept for the dictation, oldest first; none when it is
    // not the active one.
    std::vector<InputDiagnosticEvent> events(const std::optional<QUuid>& dictationID) const;
    std::optional<double> stageTime(Stage stage) const;

private:
    bool isActiveLocked(const std::optional<QUuid>& dictationID) const;
    Json phaseMillisecondsLocked() const;

    mutable std::mutex m_lock;
    std::optional<RecognitionEnd> m_recognitionEnd;
    std::optional<CleanupPath> m_cleanupPath;
    std::optional<SpeechEngine> m_speechEngine;
    std::optional<LiveTranscriptionUnavailable> m_analyzerUnavailable;
    std::optional<qint64> m_recognitionErrorCode;
    std::vector<InputDiagnosticEvent> m_events;
    std::optional<QUuid> m_activeID;
    std::map<Stage, double> m_stages;
    double m_started = 0;
    std::function<double()> m_clock;
};

template <> struct RawValueCases<DeliveryReceipt::Stage> {
    using S = DeliveryReceipt::Stage;
    static constexpr std::array<RawValueCase<S>, 9> cases { {
        { S::stopped, "stopped" },
        { S::recognitionReady, "recognitionReady" },
        { S::editingStarted, "editingStarted" },
        { S::editingFinished, "editingFinished" },
        { S::historyStarted, "historyStarted" },
        { S::historyFinished, "historyFinished" },
        { S::insertionStarted, "insertionStarted" },
        { S::insertionFinished, "insertionFinished" },
        { S::pastePosted, "pastePosted" },
    } };
};

template <> struct RawValueCases<DeliveryReceipt::SpeechEngine> {
    using E = DeliveryReceipt::SpeechEngine;
    static constexpr std::array<RawValueCase<E>, 4> cases { {
        { E::analyzer, "analyzer" },
        { E::recognizer, "recognizer" },
        { E::recognizerAfterAnalyzer, "recognizerAfterAnalyzer" },
        { E::backup, "backup" },
    } };
};

template <> struct RawValueCases<DeliveryReceipt::CleanupPath> {
    using P = DeliveryReceipt::CleanupPath;
    static constexpr std::array<RawValueCase<P>, 11> cases { {
        { P::protectedDestination, "protected" },
        { P::snippet, "snippet" },
        { P::contextual, "contextual" },
        { P::speculative, "speculative" },
        { P::fresh, "fresh" },
        { P::deadline, "deadline" },
        { P::unchanged, "unchanged" },
        { P::tail, "tail" },
        { P::literal, "literal" },
        { P::gated, "gated" },
        { P::cloudTail, "cloudTail" },
    } };
};

template <> struct RawValueCases<DeliveryReceipt::RecognitionEnd> {
    using R = DeliveryReceipt::RecognitionEnd;
    static constexpr std::array<RawValueCase<R>, 6> cases { {
        { R::final, "final" },
        { R::earlyFinal, "earlyFinal" },
        { R::error, "error" },
        { R::timeout, "timeout" },
        { R::silentBackup, "silentBackup" },
        { R::audioLimit, "audioLimit" },
    } };
};

} // namespace cantomelle
