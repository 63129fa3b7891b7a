#pragma once

#include "livecleanup/cloud/CloudEditingProvider.h"
#include "runtime/Clock.h"
#include "support/Fixtures.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace cantomelle::test {

// A cloud editing provider whose two functions answer from a script on the manual clock:
// the gate says whether a text needs the cloud, the cleanup echoes the request's transcript
// unless a text is scripted. Each request's body is kept.
class ScriptedCloudBackend {
public:
    struct Reply {
        // The cleanup's text; the transcript when none.
        std::optional<QString> text;
        Seconds delay { 0 };
        // The gate's answer.
        bool needsCloud = true;
        // The exchange fails instead of answering.
        bool fails = false;
        // Keeps going when the provider stops it, as an exchange stuck in the network does.
        bool ignoresCancel = false;
    };

    ScriptedCloudBackend();

    // Signs in and consents, so that a dictation starting now takes the cloud route.
    void grant(bool includesDictionary = true);

    std::deque<Reply> gateReplies;
    std::deque<Reply> cleanupReplies;
    std::vector<QByteArray> gateBodies;
    std::vector<QByteArray> cleanupBodies;
    // The transcripts the cleanup was sent, in order.
    QStringList transcripts() const;

    TemporaryUserDefaults defaults;
    std::shared_ptr<CloudEditingProvider> provider;
};

} // namespace cantomelle::test
