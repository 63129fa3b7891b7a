#pragma once

#include "account/AccountEditor.h"

#include <functional>
#include <optional>
#include <vector>

namespace cantomelle::test {

// The cloud editor as a log: each call with the session it was given, and what the watched
// object looked like at that moment.
class FakeEditor final : public AccountEditor {
public:
    struct Call {
        const char* name;
        std::optional<CloudEditingSession> session;
        // What `watch` said at the call.
        QString seen;
    };

    void setSession(std::optional<CloudEditingSession> session) override;
    bool renewSession(std::optional<CloudEditingSession> session) override;
    void grantConsent(QUuid accountID, QUuid sessionID, bool includesDictionary) override;
    void clearGrant() override;

    std::vector<Call> calls;
    // The cleanup grant as the calls left it.
    bool hasGrant = false;
    // What `renewSession` answers; a set error is thrown instead.
    bool keepsGrant = false;
    bool rejectsRenewal = false;
    std::function<QString()> watch;
};

} // namespace cantomelle::test
