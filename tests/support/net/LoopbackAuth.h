#pragma once

#include "support/net/LoopbackBackend.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cantomelle::test {

// The auth endpoints of the hosted backend on a loopback backend, as the account client
// speaks to them: e-mail links whose S256 challenge the code exchange must meet, refresh
// and ID-token grants, the hosted Google page (straight back with a code for the Google
// address), the user read and the local sign-out. Tokens are minted for the
// backend's own issuer and expire on the project clock. A route scripted on the backend
// for the same path answers instead.
class LoopbackAuth {
public:
    // What the next sessions are minted with, for hostile ones.
    struct Minting {
        std::optional<QString> issuer;
        bool anonymous = false;
        // The user read names this account instead of the token's.
        std::optional<QUuid> userReadAs;
        double lifetime = 3600;
    };

    explicit LoopbackAuth(LoopbackBackend& backend);

    // The code of the last sign-in link sent to `email`; empty when none was.
    std::string linkCode(const std::string& email) const;
    void setMinting(Minting minting);
    // The account an address signs in to.
    static QUuid accountOf(const std::string& email);
    // The address the Google sign-ins end in.
    static std::string googleEmail();
    // Every token and refresh token handed out so far.
    std::vector<std::string> issuedSecrets() const;
    int signOuts() const;
    // Called on the server's thread with the address and the code of every sign-in link sent.
    void onLink(std::function<void(const std::string& email, const std::string& code)> told);
    // Keeps the sessions handed out in the journal at `path` and takes back those kept there
    // before, so that a program's saved sign-in outlives a restart of the backend.
    void keepIn(const QString& path);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace cantomelle::test
