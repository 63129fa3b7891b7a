#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

namespace cantomelle {

// The auth client's session as the backend's token endpoint answers it and as the keyring
// keeps it: tokens, their expiry and the user they were issued for.
struct AuthSessionRecord {
    struct User {
        QUuid id;
        std::optional<QString> email;
        bool isAnonymous = false;
    };

    QString accessToken;
    QString refreshToken;
    // Seconds since 1970-01-01 UTC, as the backend counts.
    double expiresAt = 0;
    double expiresIn = 0;
    User user;

    QByteArray toJson() const;
    // A token reply or a stored record. Nothing for anything without both tokens, an
    // expiry and a user with an identifier; a reply with only `expires_in` is dated from
    // `receivedAt` (seconds since 1970).
    static std::optional<AuthSessionRecord> fromJson(QByteArray bytes, double receivedAt = 0);
    static std::optional<User> userFromJson(QByteArray bytes);
};

} // namespace cantomelle
