/*
 * Plays the server side of a notes AI client from a script the test fills in. Calls note that they
 * arrived, wait out a delay on the shared clock, then give a queued reply, a consent value or an
 * error. Since the wait comes in the middle, a test can act between a call's arrival and its
 * result.
 */
#include "ScriptedNotesAI.h"

#include "livecleanup/cloud/NotesAIError.h"
#include "runtime/Clock.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"

namespace cantomelle::test {

namespace {

QCoro::Task<void> held(double delay, CancelToken cancel)
{
    QCoro::Task<void> sleeping = cantomelle::clock().sleepFor(Seconds(delay), std::move(cancel));
    co_await sleeping;
}

// The reply is taken off the queue before the wait, so overlapping calls get replies in the order
// they were made, whatever their delays. An empty queue yields a 500 with an empty body after the
// default delay of 1.
QCoro::Task<NotesFunctionReply> post(std::shared_ptr<ScriptedNotesAI> backend, QByteArray body, CancelToken cancel)
{
    backend->posts.push_back(body);
    ScriptedNotesAI::Reply reply = backend->replies.empty() ? ScriptedNotesAI::Reply { 500, "" } : backend->replies.front();
    if (!backend->replies.empty())
        backend->replies.pop_front();
    QCoro::Task<void> waiting = held(reply.delay, cancel);
    co_await waiting;
    Result<JsonDocument, JsonParseError> sent = JsonDocument::parse(body);
    const std::string id = JsonObjectReader(sent->root()).string("requestID").toStdString();
    // 11 is the length of the placeholder; the search starts over until no occurrence is left.
    for (std::size_t at = reply.body.find("@requestID@"); at != std::string::npos; at = reply.body.find("@requestID@"))
        reply.body.replace(at, 11, id);
    co_return NotesFunctionReply { reply.status, QByteArray::fromStdString(reply.body) };
}

QCoro::Task<bool> readConsent(std::shared_ptr<ScriptedNotesAI> backend, CancelToken cancel)
{
    ++backend->reads;
    QCoro::Task<void> waiting = held(backend->consentDelay, cancel);
    co_await waiting;
    // readFails and consentOn are looked at after the wait, so a change made while the call is
    // held decides its outcome.
    if (backend->readFails)
        throw NotesAIError(*backend->readFails);
    co_return backend->consentOn;
}

QCoro::Task<void> setConsent(std::shared_ptr<ScriptedNotesAI> backend, bool enabled, CancelToken cancel)
{
    backend->sets.push_back(enabled);
    QCoro::Task<void> waiting = held(backend->consentDelay, cancel);
    co_await waiting;
    // A failing call leaves consentOn as it was, though sets already holds the attempt.
    if (backend->setFails)
        throw NotesAIError(*backend->setFails);
    backend->consentOn = enabled;
}

} // namespace

ScriptedNotesAI::Reply ScriptedNotesAI::summary(std::string text, double delay)
{
    return { 200,
        R"({"version":1,"requestID":"@requestID@","mode":"summary","model":"claude-test","summary":")" + text
            + R"(","nextSteps":[{"text":"Send it","owner":"Ann"}]})",
        delay };
}

ScriptedNotesAI::Reply ScriptedNotesAI::answer(std::string sources, std::string text, double delay)
{
    return { 200,
        R"({"version":1,"requestID":"@requestID@","mode":"ask","answer":")" + text + R"(","sources":[)" + sources + "]}",
        delay };
}

ScriptedNotesAI::Reply ScriptedNotesAI::refusedForConsent(double delay)
{
    return { 403, R"({"error":"consent_required"})", delay };
}

NotesAIClient scriptedClient(const std::shared_ptr<ScriptedNotesAI>& backend)
{
    NotesAIClient client;
    // The lambdas that reach the backend hold a share of it and pass a copy into the coroutine, so
    // it outlives a suspended call even when the client is gone.
    client.post = [backend](QByteArray body, CancelToken cancel) { return post(backend, std::move(body), std::move(cancel)); };
    client.now = [] { return cantomelle::clock().date(); };
    client.readConsent = [backend](CancelToken cancel) { return readConsent(backend, std::move(cancel)); };
    client.setConsent = [backend](bool enabled, CancelToken cancel) { return setConsent(backend, enabled, std::move(cancel)); };
    return client;
}

} // namespace cantomelle::test
