/*
 * Stands in for the cloud backend by giving a real `CloudEditingProvider` two transports that
 * answer from queues in memory. Both go through `answer`, which records the request body, then
 * delays, fails or builds the JSON reply. Tests queue replies, call `grant` to set a session and
 * consent, and read back what was sent.
 */
#include "ScriptedCloudBackend.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace cantomelle::test {

namespace {

// Bodies and replies are references to the backend's members, so the backend has to outlive every
// exchange still waiting here.
QCoro::Task<QByteArray> answer(
    std::vector<QByteArray>& bodies, std::deque<ScriptedCloudBackend::Reply>& replies, HttpRequest request, bool gate)
{
    // Recorded before any delay or failure, so cancelled and failed requests count as sent.
    bodies.push_back(request.body);
    ScriptedCloudBackend::Reply reply;
    if (!replies.empty()) {
        reply = std::move(replies.front());
        replies.pop_front();
    }
    if (reply.delay > Seconds(0)) {
        // A fresh token is not tied to the request, so its cancel cannot cut the delay short.
        // Otherwise the cancel leaves `sleepFor` as an exception and no reply is made.
        const CancelToken stop = reply.ignoresCancel ? CancelToken() : request.cancel;
        co_await clock().sleepFor(reply.delay, stop);
    }
    if (reply.fails)
        throw std::runtime_error("scripted exchange failure");
    if (gate)
        co_return QJsonDocument(QJsonObject { { u"version"_qs, 1 }, { u"needsCloud"_qs, reply.needsCloud } }).toJson();
    const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
    // Without a scripted text the transcript comes back as it was sent. The request's own ID is
    // returned with it, so the reply can be matched to the request.
    const QString text = reply.text.value_or(sent.value(u"transcript"_qs).toString());
    co_return QJsonDocument(
        QJsonObject { { u"version"_qs, 1 }, { u"requestID"_qs, sent.value(u"requestID"_qs) }, { u"text"_qs, text } })
        .toJson();
}

} // namespace

ScriptedCloudBackend::ScriptedCloudBackend()
{
    // The lambdas keep `this`, so the object must stay at its address while the provider can still
    // send.
    CloudTransport cleanup { QUrl(QStringLiteral("https://backend.invalid/functions/v1/cleanup-dictation")),
        [this](HttpRequest request) { return answer(cleanupBodies, cleanupReplies, std::move(request), false); } };
    CloudTransport gate { QUrl(QStringLiteral("https://backend.invalid/functions/v1/dictation-gate")),
        [this](HttpRequest request) { return answer(gateBodies, gateReplies, std::move(request), true); } };
    provider = std::make_shared<CloudEditingProvider>(
        std::move(cleanup), std::move(gate), NotesAIOffMemory::overDefaults(*defaults));
}

void ScriptedCloudBackend::grant(bool includesDictionary)
{
    const QUuid account = QUuid::createUuid();
    const QUuid signIn = QUuid::createUuid();
    // Session and consent get the same account and sign-in, because consent is given for that
    // pair.
    provider->setSession(
        CloudEditingSession { account, signIn, QStringLiteral("scripted.cloud-token_0042"), clock().date() + 3600, std::nullopt });
    provider->setConsent(account, signIn, includesDictionary);
}

QStringList ScriptedCloudBackend::transcripts() const
{
    QStringList sent;
    // Only cleanup requests are listed, in the order sent; gate requests are kept apart in
    // `gateBodies`.
    for (const QByteArray& body : cleanupBodies)
        sent << QJsonDocument::fromJson(body).object().value(u"transcript"_qs).toString();
    return sent;
}

} // namespace cantomelle::test
