/*
 * Builds the provider under test over the loopback backend and gives the cloud tests short ways to
 * sign in, plant replies, run one call to its end and inspect what was sent. SetUp makes the
 * provider; a test then calls route and grant before runEdit or runGate. Both runners drive the
 * event loop until the coroutine has recorded its result.
 */
#include "CloudProviderFixture.h"

#include "runtime/JsonCoding.h"

namespace cantomelle::test {

void CloudProviderTest::SetUp()
{
    // The base goes first, because makeProvider asks the backend for its certificate and address.
    LoopbackTest::SetUp();
    provider = makeProvider(*defaults);
}

std::shared_ptr<CloudEditingProvider> CloudProviderTest::makeProvider(UserDefaults& over)
{
    // Both transports share this exchange, which is set up with the backend's own certificate;
    // they differ in their settings alone.
    const HttpExchange exchange(HttpTrust { { backend.certificate() } });
    const std::optional<QUrl> base = backend.url(QString());
    return std::make_shared<CloudEditingProvider>(CloudTransport::bounded(exchange, CloudExchangeSettings::cleanup(base)),
        CloudTransport::bounded(exchange, CloudExchangeSettings::gate(base)), NotesAIOffMemory::overDefaults(over));
}

CloudEditingSession CloudProviderTest::session(double expiresIn) const
{
    // The expiry is fixed from the clock at the time of the call, so advancing the clock later
    // uses up the session.
    return { account, signIn, kCloudToken, clock.date() + expiresIn, QStringLiteral("someone@example.com") };
}

void CloudProviderTest::grant(bool includesDictionary, double expiresIn)
{
    provider->setSession(session(expiresIn));
    // The consent names the same account and sign-in as the session set just above.
    provider->setConsent(account, signIn, includesDictionary);
}

ContextualEditingRequest CloudProviderTest::request(QString transcript) const
{
    ContextualEditingRequest r;
    r.id = requestID;
    r.original = std::move(transcript);
    r.surface = WritingSurface::message;
    r.tone = WritingTone::casual;
    r.locale = QStringLiteral("en-US");
    return r;
}

void CloudProviderTest::route(const std::string& path, LoopbackReply reply)
{
    const std::string id = uuidString(requestID).toStdString();
    // Puts the fixture's request ID wherever a planted body says @ID@, so a reply can match what
    // request() builds. Searching again from the start ends, because a UUID never contains the
    // marker.
    for (std::size_t at = reply.body.find("@ID@"); at != std::string::npos; at = reply.body.find("@ID@"))
        reply.body.replace(at, 4, id);
    backend.route("POST", path, aimedAt(std::move(reply), other));
}

CloudOutcome<ContextualEditingResponse> CloudProviderTest::runEdit(const ContextualEditingRequest& request)
{
    std::optional<CloudOutcome<ContextualEditingResponse>> outcome;
    QCoro::Task<ContextualEditingResponse> editing = provider->edit(request, CancelToken {});
    QCoro::Task<void> waiting = outcomeInto(std::move(editing), outcome);
    EXPECT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
    // Reached without an outcome just when the wait above has failed, and that failure is already
    // recorded.
    return outcome.value_or(CancelledOutcome {});
}

bool CloudProviderTest::runGate(const QString& text, QUuid generation, const QString& locale)
{
    std::optional<bool> answer;
    QCoro::Task<bool> asking = provider->askGate(text, WritingSurface::message, locale, generation, CancelToken {});
    QCoro::Task<void> waiting = awaitInto(std::move(asking), answer);
    EXPECT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    // The fallback is false, unlike the provider's own true, so an ask that never ends cannot pass
    // for a cautious answer.
    return answer.value_or(false);
}

std::vector<std::string> CloudProviderTest::bodiesSent(const std::string& path) const
{
    std::vector<std::string> bodies;
    for (const LoopbackRequest& seen : backend.requests()) {
        if (seen.path == path)
            bodies.push_back(seen.body);
    }
    return bodies;
}

void CloudProviderTest::expectNothingLeaked(const QStringList& texts)
{
    EXPECT_EQ(other.hits("/landed"), 0) << "a redirect was followed";
    QStringList scanned = log.messages();
    scanned.append(texts);
    // The transcript is searched without the two leading spaces of the default request, so a
    // trimmed copy is found as well.
    EXPECT_EQ(placesHolding({ kCloudToken.toUtf8(), QByteArray("hello there") }, home.path(), scanned), QStringList());
}

std::string CloudProviderTest::describe(const CloudOutcome<ContextualEditingResponse>& outcome)
{
    return describeOutcome(outcome, [](const ContextualEditingResponse& response) {
        return "edited " + uuidString(response.requestID).toStdString() + " [" + response.text.toStdString() + "]";
    });
}

} // namespace cantomelle::test
