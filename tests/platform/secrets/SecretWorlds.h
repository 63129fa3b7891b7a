#pragma once

#include "platform/SecretStore.h"
#include "support/platform/FakeSecretStore.h"

#include <memory>
#include <optional>
#include <string>

namespace cantomelle::test {

// The scripted keyring.
class FakeSecretWorld {
public:
    std::string missing() const { return {}; }
    SecretStore& store() { return m_store; }
    // The same keyring through a second store object.
    std::unique_ptr<SecretStore> another();
    std::size_t itemCount(const QString& service, const QString& account) const;
    void stall() { m_store.hold(); }
    void resume() { m_store.release(); }
    // Where the keyring keeps its files; none in memory.
    QString home() const { return {}; }

private:
    FakeSecretStore m_store;
};

// A private gnome-keyring on a session bus of its own (scripts/secret-session).
class LibsecretWorld {
public:
    LibsecretWorld();
    ~LibsecretWorld();

    const std::string& missing() const { return m_missing; }
    SecretStore& store() { return *m_store; }
    std::unique_ptr<SecretStore> another();
    // Items of the service and account, asked of the Secret Service directly.
    std::size_t itemCount(const QString& service, const QString& account) const;
    // Stops the keyring process, so that calls go unanswered, and lets it go on.
    void stall();
    void resume();
    QString home() const;

private:
    std::string m_missing;
    std::unique_ptr<SecretStore> m_store;
    int m_daemon = 0;
    bool m_stalled = false;
};

} // namespace cantomelle::test
