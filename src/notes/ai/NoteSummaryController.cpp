/*
 * Asks the client for a note's summary, then stores and places it only where the note's content is
 * still the one that was sent. The page path wraps the plain one: summarizeForPageFor builds an
 * `apply` step, summarizeFor runs it after the answer arrives, and a shared outcome carries the
 * result back. The phase doubles as the guard against a second request while one is working.
 */
#include "notes/ai/NoteSummaryController.h"

#include "notes/ai/NotesAIConsentModel.h"
#include "store/LibraryStoreError.h"

namespace cantomelle {

namespace {

using PhaseKind = NoteSummaryController::Phase::Kind;
using ErrorKind = NotesAIError::Kind;

// Filled by storeIfUnchanged and read by summarizeForPageFor once the summary run has ended.
struct StoreOutcome {
    bool stored = false;
    std::optional<QString> failure;
};

// Writes the summary only while the library's copy still holds what was summarized.
QCoro::Task<void> storeIfUnchanged(NoteSummaryController::PageRequest request, std::shared_ptr<StoreOutcome> outcome,
    NoteSummary summary)
{
    // The library copy is fetched anew here, after the answer, because the note may have been
    // edited or removed while the request ran.
    if (!NoteSummaryController::sameNoteContent(request.libraryCopy(), request.note))
        co_return;
    try {
        QCoro::Task<void> writing = request.write(std::move(summary));
        co_await writing;
        outcome->stored = true;
    } catch (const LibraryStoreError& error) {
        // Other exceptions pass on to summarizeFor, which drops them; `stored` then stays false
        // with no failure text.
        outcome->failure = error.message();
    }
}

QCoro::Task<void> nothingToStore()
{
    co_return;
}

} // namespace

NoteSummaryController::NoteSummaryController(
    std::optional<NotesAIClient> client, std::shared_ptr<NotesAIConsentModel> consent, QString locale)
    : m_client(std::move(client)), m_consent(std::move(consent)), m_locale(std::move(locale))
{
}

void NoteSummaryController::setPhase(Phase phase)
{
    m_phase = std::move(phase);
    Q_EMIT changed();
}

bool NoteSummaryController::sameNoteContent(const std::optional<SavedNote>& a, const SavedNote& b)
{
    return a && a->title == b.title && a->body == b.body && a->thoughts == b.thoughts && a->turns == b.turns;
}

QCoro::Task<std::optional<NoteSummary>> NoteSummaryController::summarize(
    SavedNote note, std::function<void()> retry, Apply apply)
{
    // The shared pointer becomes a coroutine parameter, so the controller outlives each suspension
    // even if its page lets go.
    return summarizeFor(shared_from_this(), std::move(note), std::move(retry), std::move(apply));
}

QCoro::Task<std::optional<NoteSummary>> NoteSummaryController::summarizeFor(
    std::shared_ptr<NoteSummaryController> self, SavedNote note, std::function<void()> retry, Apply apply)
{
    // A second call while working returns none and leaves the phase to the first.
    if (self->m_phase.kind == PhaseKind::working)
        co_return std::nullopt;
    if (!self->m_client) {
        self->setPhase({ PhaseKind::failed, ErrorKind::signedOut });
        co_return std::nullopt;
    }
    self->setPhase({ PhaseKind::working });
    std::optional<NoteSummary> summary;
    std::optional<ErrorKind> error;
    try {
        QCoro::Task<NoteSummary> asking = self->m_client->summary(std::move(note), self->m_locale, CancelToken {});
        summary.emplace(co_await asking);
    } catch (const NotesAIError& thrown) {
        error = thrown.kind();
    } catch (const Cancelled&) {
    } catch (...) {
        error = ErrorKind::unavailable;
    }
    if (summary) {
        // The phase is still `working` here, so no other request can start until the summary has
        // been applied. A throwing `apply` does not lose the summary: it is still returned.
        try {
            QCoro::Task<void> applying = apply(*summary);
            co_await applying;
        } catch (...) {
        }
        self->setPhase({ PhaseKind::idle });
        co_return summary;
    }
    // The phase goes idle before the retry is handed over, since a retry run while `working` would
    // be turned away. Without a consent model or a retry, the refusal is shown as a failure.
    if (error == ErrorKind::needsConsent && self->m_consent && retry) {
        self->setPhase({ PhaseKind::idle });
        self->m_consent->requestConsent(std::move(retry));
    } else if (error) {
        self->setPhase({ PhaseKind::failed, *error });
    } else {
        // Reached after a cancellation, which leaves neither a summary nor an error.
        self->setPhase({ PhaseKind::idle });
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<NoteSummaryController::PagePlacement>> NoteSummaryController::summarizeForPage(PageRequest request)
{
    return summarizeForPageFor(shared_from_this(), std::move(request));
}

QCoro::Task<std::optional<NoteSummaryController::PagePlacement>> NoteSummaryController::summarizeForPageFor(
    std::shared_ptr<NoteSummaryController> self, PageRequest request)
{
    // A note with unsaved edits never has its summary written into the library.
    const bool mayStore = request.existsInLibrary && sameNoteContent(request.libraryCopy(), request.note);
    const auto outcome = std::make_shared<StoreOutcome>();
    Apply apply = [mayStore, request, outcome](NoteSummary summary) {
        return mayStore ? storeIfUnchanged(request, outcome, std::move(summary)) : nothingToStore();
    };
    QCoro::Task<std::optional<NoteSummary>> running = summarizeFor(self, request.note, request.retry, apply);
    std::optional<NoteSummary> summary = co_await running;
    if (!summary)
        co_return std::nullopt;
    // Judged apart from storing: if the user types on the page during the request, the summary can
    // be stored in the library and still not be shown.
    const bool showOnPage = sameNoteContent(request.workingCopy(), request.note);
    co_return PagePlacement { std::move(*summary), outcome->stored, showOnPage, outcome->failure };
}

} // namespace cantomelle
