/*
 * Runs a dictated text through the provider and answers with the edited text or the original.
 * `edit` checks the request, then starts a race between `work`, which calls the provider, and
 * `expire`, which waits out the limit; a cancel can end it too. All of them end in `finishRace`,
 * where the first one settles the outcome. `m_workerID` marks the provider call and can outlast
 * `m_active`, the edit still waiting, so a late call blocks the next edit.
 */
#include "livecleanup/editor/ContextualEditor.h"

#include "livecleanup/cloud/CloudTextLimits.h"
#include "runtime/Text.h"

namespace cantomelle {

namespace {

// A reply is typed into the user's field, a terminal among them: besides tab and line feed
// no control character may reach it, and an edit cannot grow past the edit check's bound.
bool isTypeableText(const QString& text, const QString& original)
{
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        const bool c0 = unit < 0x20 && unit != u'\t' && unit != u'\n';
        // 0x7F to 0x9F are delete and the second block of control characters. A carriage return
        // already fails the test above.
        if (c0 || (unit >= 0x7F && unit <= 0x9F))
            return false;
    }
    // The fixed 80 bytes leave room for short texts: a 10-byte original allows 100 bytes, a
    // 1,000-byte one 2,080.
    return utf8Length(text) <= 2 * utf8Length(original) + 80;
}

bool isUsableResponse(const ContextualEditingResponse& response, const ContextualEditingRequest& request)
{
    // The ID must match, so an answer to another request is not delivered for this one.
    return response.requestID == request.id && isSendableText(response.text, ContextualEditor::replyLimit)
        && isTypeableText(response.text, request.original);
}

} // namespace

// The provider must not be null. The location is asked once and kept, and it relies on
// `m_provider` being declared before `m_location`.
ContextualEditor::ContextualEditor(std::shared_ptr<ContextualEditingProvider> provider)
    : m_provider(std::move(provider)), m_location(m_provider->location())
{
}

ContextualEditingOutcome ContextualEditor::outcomeOf(const ContextualEditingRequest& request, State state)
{
    return { request, request.original, state };
}

QCoro::Task<ContextualEditingOutcome> ContextualEditor::edit(
    ContextualEditingRequest request, EditingPermission permission, Seconds timeout, CancelToken token)
{
    // The checks run in order and the first that fails names the state, so a forbidden edit
    // reports `notAuthorized` even while the editor is busy.
    if (permission == EditingPermission::disabled
        || (permission == EditingPermission::onDeviceOnly && m_location == EditingLocation::cloud))
        co_return outcomeOf(request, State::notAuthorized);
    if (token.isCancelled())
        co_return outcomeOf(request, State::cancelled);
    // Written as a negated range so that a timeout that is not a number fails too. Zero is
    // refused, 30 s is accepted.
    if (!(timeout > Seconds(0) && timeout <= longestTimeout) || !isSendableText(request.original, originalLimit)
        || !isSendableLocale(request.locale))
        co_return outcomeOf(request, State::invalidInput);
    if (m_workerID)
        co_return outcomeOf(request, State::busy);

    // Keeps the editor alive while this coroutine is suspended.
    const std::shared_ptr<ContextualEditor> self = shared_from_this();
    auto race = std::make_shared<Race>();
    race->request = request;
    m_active = race;
    // Set before the worker starts, so a second edit arriving meanwhile gets `busy`.
    m_workerID = request.id;
    ContextualEditingOutcome outcome;
    {
        // The callback posts to the main thread, where the race's state is used, and holds the
        // race itself so it is still there when the post runs.
        const CancelRegistration onCancel(token, [race] { postToMain([race] { finishRace(*race, State::cancelled); }); });
        if (token.isCancelled()) {
            // The token was cancelled after the first check. No worker will run to clear the ID,
            // so it is cleared here; otherwise the editor would stay busy.
            m_workerID.reset();
            finishRace(*race, State::cancelled);
        } else {
            race->worker = spawn([self, race](CancelToken work) { return ContextualEditor::work(self, race, work); });
            race->timer = spawn([race, timeout](CancelToken wait) { return expire(race, timeout, wait); });
        }
        outcome = co_await race->continuation;
    }
    // A new edit may have begun before this one resumed, and its race must stay in place.
    if (m_active == race)
        m_active.reset();
    co_return outcome;
}

void ContextualEditor::cancelActive()
{
    // The local pointer keeps the race alive until `finishRace` returns.
    if (const std::shared_ptr<Race> race = m_active)
        finishRace(*race, State::cancelled);
}

QCoro::Task<void> ContextualEditor::work(
    std::shared_ptr<ContextualEditor> self, std::shared_ptr<Race> race, CancelToken token)
{
    State state = State::cancelled;
    std::optional<QString> text;
    if (!token.isCancelled()) {
        std::optional<ContextualEditingResponse> response;
        try {
            QCoro::Task<ContextualEditingResponse> editing = self->m_provider->edit(race->request, token);
            response.emplace(co_await editing);
        } catch (const Cancelled&) {
            state = State::cancelled;
        } catch (...) {
            state = State::failed;
        }
        // A reply that comes after the cancel is dropped, even a usable one.
        if (response && token.isCancelled()) {
            state = State::cancelled;
        } else if (response && isUsableResponse(*response, race->request)) {
            state = State::edited;
            text = response->text;
        } else if (response) {
            state = State::invalidResponse;
        }
    }
    // Cleared before the race is finished, so whoever gets the outcome finds the editor free.
    // After a time-out this is the step that ends the busy state, since `finishRace` then returns
    // at once.
    if (self->m_workerID == race->request.id)
        self->m_workerID.reset();
    finishRace(*race, state, std::move(text));
}

QCoro::Task<void> ContextualEditor::expire(std::shared_ptr<Race> race, Seconds timeout, CancelToken token)
{
    try {
        co_await clock().sleepFor(timeout, token);
    } catch (const Cancelled&) {
        co_return;
    }
    finishRace(*race, State::timeout);
}

void ContextualEditor::finishRace(Race& race, State state, std::optional<QString> text)
{
    // Later finishers stop here, so the continuation completes once. The flag is set before the
    // handles are released, so a finish arriving from there is ignored too.
    if (race.completed)
        return;
    race.completed = true;
    race.worker.reset();
    race.timer.reset();
    ContextualEditingOutcome outcome = outcomeOf(race.request, state);
    if (state == State::edited && text)
        outcome.text = std::move(*text);
    race.continuation.complete(std::move(outcome));
}

QCoro::Task<void> waitForEditorIdle(std::shared_ptr<ContextualEditor> editor, CancelToken token)
{
    if (!editor)
        co_return;
    constexpr Seconds longest { 1.0 };
    constexpr Seconds poll { 0.02 };
    const Seconds until = clock().now() + longest;
    // Returning does not prove the editor idle, because the 1 s limit also ends the loop;
    // `isEditing` tells which it was.
    while (editor->isEditing() && clock().now() < until) {
        try {
            co_await clock().sleepFor(poll, token);
        } catch (const Cancelled&) {
            co_return;
        }
    }
}

} // namespace cantomelle
