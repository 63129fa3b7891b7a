/*
 * Collects the stages, events and outcomes of one dictation at a time and turns them into a JSON
 * receipt. `begin` clears the previous record and names the active dictation; the setters then
 * take effect only for a matching identifier, so late calls from an earlier dictation are ignored.
 * `serialized` ends the record and builds the JSON, and the static `store` writes that to the user
 * defaults. The clock is called while the lock is held, and the mutex is not recursive, so the
 * clock must not call back into the receipt.
 */
#include "dictation/DeliveryReceipt.h"

#include "dictation/CapturePerformance.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "runtime/UserDefaults.h"

#include <cmath>

namespace cantomelle {

namespace {

// The target, paste and insertion-check events, by their codes.
constexpr quint64 kKeptEvents = 0x18031FBFC7C00ull;
// Seconds from 1970-01-01 to 2001-01-01 UTC.
constexpr double kEpochTo2001 = 978307200.0;

struct Phase {
    const char* key;
    DeliveryReceipt::Stage from;
    DeliveryReceipt::Stage to;
};

using S = DeliveryReceipt::Stage;
// Phases overlap, so their times do not add up to a total: stopToDelivery spans the whole stretch
// from Stop to the end of insertion, including editing. The order of the rows does not matter to
// the result, which is keyed by name.
constexpr std::array<Phase, 9> kPhases { {
    { "stopToRecognition", S::stopped, S::recognitionReady },
    { "preparation", S::recognitionReady, S::editingStarted },
    { "editing", S::editingStarted, S::editingFinished },
    { "historySave", S::historyStarted, S::historyFinished },
    { "insertion", S::insertionStarted, S::insertionFinished },
    { "stopToDelivery", S::stopped, S::insertionFinished },
    { "stopToPaste", S::stopped, S::pastePosted },
    { "pasteDispatch", S::insertionStarted, S::pastePosted },
    { "finishing", S::editingFinished, S::historyStarted },
} };

Json snapshotOf(const CapturePerformance* performance)
{
    Json figures = Json::object();
    // Without capture figures the receipt still carries the key, with an empty object.
    if (!performance)
        return figures;
    for (const auto& [key, value] : performance->snapshot())
        figures[key.toStdString()] = value;
    return figures;
}

Json nameOrUnknown(const std::optional<QString>& name)
{
    return toJson(name.value_or(QStringLiteral("unknown")));
}

} // namespace

DeliveryReceipt::DeliveryReceipt(std::function<double()> clock) : m_clock(std::move(clock))
{
}

// The caller must hold `m_lock`. A missing identifier on either side is no match, so two empty
// ones do not count as equal.
bool DeliveryReceipt::isActiveLocked(const std::optional<QUuid>& dictationID) const
{
    return dictationID && m_activeID && *dictationID == *m_activeID;
}

void DeliveryReceipt::begin(const QUuid& dictationID)
{
    std::lock_guard lock(m_lock);
    m_events.clear();
    m_stages.clear();
    m_recognitionEnd.reset();
    m_cleanupPath.reset();
    m_speechEngine.reset();
    m_analyzerUnavailable.reset();
    m_recognitionErrorCode.reset();
    m_activeID = dictationID;
    m_started = m_clock();
}

void DeliveryReceipt::mark(Stage stage, const std::optional<QUuid>& dictationID)
{
    std::lock_guard lock(m_lock);
    // A repeated mark is ignored, so a stage reached twice is timed by its first occurrence.
    if (isActiveLocked(dictationID) && !m_stages.contains(stage))
        m_stages[stage] = m_clock();
}

void DeliveryReceipt::end(RecognitionEnd recognitionEnd, const std::optional<QUuid>& dictationID)
{
    std::lock_guard lock(m_lock);
    if (isActiveLocked(dictationID) && !m_recognitionEnd)
        m_recognitionEnd = recognitionEnd;
}

void DeliveryReceipt::setCleanupPath(CleanupPath path, const std::optional<QUuid>& dictationID)
{
    std::lock_guard lock(m_lock);
    if (isActiveLocked(dictationID) && !m_cleanupPath)
        m_cleanupPath = path;
}

void DeliveryReceipt::setSpeechEngine(
    SpeechEngine engine, std::optional<LiveTranscriptionUnavailable> reason, const std::optional<QUuid>& dictationID)
{
    std::lock_guard lock(m_lock);
    if (!isActiveLocked(dictationID))
        return;
    m_speechEngine = engine;
    if (reason)
        m_analyzerUnavailable = reason;
}

void DeliveryReceipt::setRecognitionError(
    qint64 code, bool speechRecognitionDomain, const std::optional<QUuid>& dictationID)
{
    std::lock_guard lock(m_lock);
    if (isActiveLocked(dictationID) && !m_recognitionErrorCode)
        m_recognitionErrorCode = speechRecognitionDomain ? code : -1;
}

void DeliveryReceipt::recordEvent(int eventCode, const std::optional<QUuid>& dictationID)
{
    // Bit n of the mask decides whether event code n is kept. The range test comes first because
    // shifting by a negative count is undefined.
    if (eventCode < 0 || eventCode >= inputDiagnosticEventCount || !((kKeptEvents >> eventCode) & 1))
        return;
    const auto event = InputDiagnosticEvent(eventCode);
    std::lock_guard lock(m_lock);
    if (!isActiveLocked(dictationID))
        return;
    // Either event stamps the paste stage if nothing has yet, so an insertion reported without a
    // posted paste still gives stopToPaste an end time. This comes before the trimming below and
    // is unaffected by it.
    if ((event == InputDiagnosticEvent::pastePosted || event == InputDiagnosticEvent::insertion)
        && !m_stages.contains(Stage::pastePosted))
        m_stages[Stage::pastePosted] = m_clock();
    m_events.push_back(event);
    // Drops from the front, so the newest 48 stay: the 49th event pushes out the first.
    if (m_events.size() > kMaxEvents)
        m_events.erase(m_events.begin(), m_events.end() - kMaxEvents);
}

Json DeliveryReceipt::phaseMillisecondsLocked() const
{
    Json phases = Json::object();
    for (const Phase& phase : kPhases) {
        const auto from = m_stages.find(phase.from);
        const auto to = m_stages.find(phase.to);
        // A phase with an unreached stage, or one whose end precedes its start, is left out, so a
        // missing key means not measured rather than zero. Stages at 12.304 and 12.551 seconds
        // give 247.
        if (from == m_stages.end() || to == m_stages.end() || to->second < from->second)
            continue;
        phases[phase.key] = std::llround((to->second - from->second) * 1000);
    }
    return phases;
}

std::optional<Json> DeliveryReceipt::serialized(const std::optional<QUuid>& dictationID, InsertionOutcome outcome,
    bool hasTarget, const CapturePerformance* performance)
{
    std::lock_guard lock(m_lock);
    if (!isActiveLocked(dictationID))
        return std::nullopt;
    // Clearing the identifier closes the receipt to the setters and to a second call. The stages
    // and events stay in place until the next `begin`, which is why they can still be read below.
    m_activeID.reset();

    const double elapsed = (m_clock() - m_started) * 1000;
    Json events = Json::array();
    for (const InputDiagnosticEvent event : m_events)
        events.push_back(toJson(inputDiagnosticEventName(event)));

    Json receipt = Json::object();
    receipt["schema"] = kSchema;
    receipt["cleanupPath"] = nameOrUnknown(m_cleanupPath ? std::optional(rawValue(*m_cleanupPath)) : std::nullopt);
    // Takes the capture figures' own lock while this one is held. Code holding that lock must not
    // call into the receipt, or the two could deadlock.
    receipt["capturePerformance"] = snapshotOf(performance);
    receipt["recognitionEnd"]
        = nameOrUnknown(m_recognitionEnd ? std::optional(rawValue(*m_recognitionEnd)) : std::nullopt);
    receipt["inserted"] = outcome == InsertionOutcome::confirmed;
    receipt["deliveryOutcome"] = toJson(rawValue(outcome));
    receipt["hasTarget"] = hasTarget;
    // Cut down rather than rounded, unlike the phases: 1234.9 gives 1234. Anything under one
    // millisecond, negative values included, gives 0.
    receipt["elapsedMilliseconds"] = elapsed < 1 ? qint64(0) : qint64(std::trunc(elapsed));
    receipt["events"] = std::move(events);
    receipt["phaseMilliseconds"] = phaseMillisecondsLocked();
    // These three keys are left out when unset, whereas the cleanup path and recognition end are
    // written as "unknown".
    if (m_speechEngine)
        receipt["speechEngine"] = toJson(rawValue(*m_speechEngine));
    if (m_analyzerUnavailable)
        receipt["analyzerUnavailable"] = toJson(rawValue(*m_analyzerUnavailable));
    if (m_recognitionErrorCode)
        receipt["recognitionErrorCode"] = *m_recognitionErrorCode;
    return receipt;
}

void DeliveryReceipt::store(Json receipt, UserDefaults& defaults, double date)
{
    // Moves the date from the 2001 epoch to the Unix one: 0 becomes 978307200.
    receipt["finishedAtEpochSeconds"] = date + kEpochTo2001;

    Json recent = Json::array();
    if (const auto stored = defaults.array(recentReceiptsKey).value) {
        // One entry that is not an object discards the whole stored list, and the new receipt
        // starts a fresh one.
        const bool wellFormed
            = std::all_of(stored->begin(), stored->end(), [](const Json& entry) { return entry.is_object(); });
        if (wellFormed)
            recent = *stored;
    }
    // Trims to 11 so that the append below makes 12. The loop also shortens a stored list that is
    // longer than the limit.
    while (recent.size() > kMaxRecent - 1)
        recent.erase(recent.begin());
    recent.push_back(receipt);

    defaults.setDictionary(lastReceiptKey, receipt);
    defaults.setArray(recentReceiptsKey, recent);
}

std::optional<QUuid> DeliveryReceipt::activeID() const
{
    std::lock_guard lock(m_lock);
    return m_activeID;
}

std::vector<InputDiagnosticEvent> DeliveryReceipt::events(const std::optional<QUuid>& dictationID) const
{
    std::lock_guard lock(m_lock);
    // Empty once `serialized` has closed the receipt, so the events must be read before that.
    return isActiveLocked(dictationID) ? m_events : std::vector<InputDiagnosticEvent>();
}

// Takes no identifier, so it goes on answering for a closed receipt until the next `begin` clears
// the stages.
std::optional<double> DeliveryReceipt::stageTime(Stage stage) const
{
    std::lock_guard lock(m_lock);
    const auto found = m_stages.find(stage);
    return found == m_stages.end() ? std::nullopt : std::optional(found->second);
}

} // namespace cantomelle
