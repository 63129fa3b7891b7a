#pragma once

#include <QUuid>

#include <mutex>
#include <optional>

namespace cantomelle {

// A published cloud-cleanup grant: the provider generation it was given under, whether the
// dictionary may be sent, and when it ends.
struct CloudGrant {
    QUuid generation;
    bool includesDictionary = false;
    double expiresAt = 0;
};

// The grant and the signed-in flag, read synchronously from any thread. The lock is held for
// nothing but the read or the write.
class CloudGrantSnapshot {
public:
    std::optional<CloudGrant> current() const
    {
        std::lock_guard lock(m_lock);
        return m_value;
    }
    void publish(std::optional<CloudGrant> grant)
    {
        std::lock_guard lock(m_lock);
        m_value = std::move(grant);
    }
    bool isSignedIn() const
    {
        std::lock_guard lock(m_lock);
        return m_signedIn;
    }
    void setSignedIn(bool signedIn)
    {
        std::lock_guard lock(m_lock);
        m_signedIn = signedIn;
    }

private:
    mutable std::mutex m_lock;
    std::optional<CloudGrant> m_value;
    bool m_signedIn = false;
};

} // namespace cantomelle
