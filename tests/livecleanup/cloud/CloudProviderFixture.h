#pragma once

#include "CloudReplies.h"

#include "livecleanup/cloud/CloudEditingProvider.h"
#include "support/net/LoopbackTest.h"

#include <memory>
#include <optional>

namespace cantomelle::test {

// A provider whose transports reach a loopback backend, and a session of a planted token.
class CloudProviderTest : public LoopbackTest {
protected:
    void SetUp() override;

    std::shared_ptr<CloudEditingProvider> makeProvider(UserDefaults& over);
    CloudEditingSession session(double expiresIn = 3600) const;
    // Signs in and consents through the provider's own operations.
    void grant(bool includesDictionary = true, double expiresIn = 3600);
    ContextualEditingRequest request(QString transcript = QStringLiteral("  hello there")) const;
    void route(const std::string& path, LoopbackReply reply);

    CloudOutcome<ContextualEditingResponse> runEdit(const ContextualEditingRequest& request);
    bool runGate(const QString& text, QUuid generation, const QString& locale = QStringLiteral("en-US"));
    // What the backend received on `path`, in order.
    std::vector<std::string> bodiesSent(const std::string& path) const;
    // The planted token and transcript appear in no log line and no file.
    void expectNothingLeaked(const QStringList& texts = {});

    static std::string describe(const CloudOutcome<ContextualEditingResponse>& outcome);

    TemporaryUserDefaults defaults;
    std::shared_ptr<CloudEditingProvider> provider;
    const QUuid account = QUuid::createUuid();
    const QUuid signIn = QUuid::createUuid();
    const QUuid requestID = QUuid::createUuid();
};

} // namespace cantomelle::test
