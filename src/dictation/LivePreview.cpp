/*
 * Joins speech results into one running text, shows it through the LiveText service and takes the
 * preview away once its dictation has left the history. `m_lastText` holds the joined words, while
 * the shown text lives in the service, so `setPreviewText` can show other words without touching
 * `m_lastText`.
 */
#include "dictation/LivePreview.h"

#include "dictation/DictationSession.h"
#include "dictation/LiveText.h"
#include "dictation/PreviewTextChecks.h"
#include "dictation/SpeculationControl.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "runtime/Clock.h"
#include "store/LibraryStore.h"

namespace cantomelle {

LivePreview::LivePreview(const RecorderServices& services, DictationSession& session, SpeculationControl& speculation)
    : m_services(services), m_session(session), m_speculation(speculation), m_previewCreatedAt(session.captureBegan())
{
}

void LivePreview::update(const QString& text, double start, double end, bool noTiming, bool endOfUtterance,
    const std::function<void()>& revised)
{
    const QString updated = m_utterances.update(text, start, end, noTiming, endOfUtterance);
    // Compares the whole joined text, so a repeated result changes nothing but is still recorded
    // below.
    if (updated != m_lastText) {
        // A mere end mark keeps a speculative cleanup of the words before it.
        if (!addsOnlyEndMark(m_lastText, updated))
            revised();
        // Set after `revised`, so a callback that reads `lastText()` still sees the earlier words.
        m_lastText = updated;
        setPreviewText(updated);
    }
    // The length only: the dictated words never go to the log.
    const qsizetype length = updated.size();
    m_services.diagnostics.recordValue(InputDiagnosticEvent::speechPacket, m_session.captureID().value_or(QUuid()),
        [length] { return qint64(length); });
}

// The preview ID stays; `clearPreview` is what resets it.
void LivePreview::startOver()
{
    m_lastText.clear();
    setPreviewText(QString());
    m_utterances = {};
}

void LivePreview::setPreviewText(const QString& text)
{
    m_services.liveText.setText(text);
}

void LivePreview::setPreviewID(const std::optional<QUuid>& id, double createdAt)
{
    m_previewID = id;
    m_previewCreatedAt = createdAt;
}

void LivePreview::clearPreview(const std::optional<QUuid>& id)
{
    // A late request for an older dictation must not clear a newer preview.
    if (id && id != m_previewID)
        return;
    m_speculation.cancelSpeculativeResult();
    setPreviewText(QString());
    m_lastText.clear();
    m_previewID.reset();
    m_session.clearRecovery();
}

void LivePreview::dropPreviewIfRemoved()
{
    if (!m_previewID)
        return;
    const LibraryStore& store = m_services.store;
    const HistoryPrivacy& privacy = store.privacy();
    bool removed = privacy.deleteAll || privacy.deletedIDs.contains(*m_previewID)
        || store.revokedHistory().contains(*m_previewID);
    if (!removed) {
        // Without a cutoff nothing ages out. With a cutoff of 1000, a preview made at 999 goes and
        // one made at 1000 stays.
        const auto oldestKept = cutoff(privacy.retention, clock().date());
        removed = oldestKept && m_previewCreatedAt < *oldestKept;
    }
    // Passes a reference to the member that `clearPreview` resets, so `id` must not be read there
    // after the reset.
    if (removed)
        clearPreview(m_previewID);
}

bool LivePreview::historyKeeps(const CaptureResult& result) const
{
    const LibraryStore& store = m_services.store;
    const HistoryPrivacy& privacy = store.privacy();
    return !privacy.deleteAll && !privacy.deletedIDs.contains(result.id) && !store.revokedHistory().contains(result.id)
        && keeps(privacy.retention, result, clock().date());
}

} // namespace cantomelle
