/*
 * Answers the account interface from public fields that a test sets, and counts how often a client
 * or a restore was asked for.
 */
#pragma once

#include "dictation/backup/SpeechBackupAccount.h"
#include "support/EventLoop.h"

#include <optional>

namespace cantomelle::test {

// An account whose sign-in, transport and client the test sets.
class FakeSpeechBackupAccount final : public SpeechBackupAccount {
public:
    bool hasTransport() const override { return transport; }
    bool signedIn() const override { return signedInNow; }
    QCoro::Task<std::optional<AccountSpeechBackupClient>> speechBackupClient() override
    {
        ++clientsAsked;
        return answered(client);
    }
    QCoro::Task<void> restoreSession() override
    {
        ++restores;
        // Restoring signs in when a client is set, and does not sign out an account that already
        // was signed in.
        signedInNow = signedInNow || client.has_value();
        co_return;
    }

    bool transport = true;
    bool signedInNow = true;
    std::optional<AccountSpeechBackupClient> client;
    int clientsAsked = 0;
    int restores = 0;
};

} // namespace cantomelle::test
