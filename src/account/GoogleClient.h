#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

// The program's own Google OAuth client, made only for an identifier of Google's form:
// digits, "-", lower-case letters and digits, then "." and the client domain.
class GoogleClient {
public:
    // Nothing for a missing or malformed identifier; spaces and tabs around it are dropped.
    static std::optional<GoogleClient> make(const std::optional<QString>& clientID, const QString& clientDomain);

    const QString& clientID() const { return m_clientID; }
    // The client domain's labels reversed, then the identifier without the domain.
    QString redirectScheme() const;
    // The redirect scheme followed by ":/oauth2redirect".
    QString redirectURI() const;

    bool operator==(const GoogleClient& other) const = default;

private:
    GoogleClient(QString clientID, QString prefix, QString clientDomain);

    QString m_clientID;
    QString m_prefix;
    QString m_clientDomain;
};

} // namespace cantomelle
