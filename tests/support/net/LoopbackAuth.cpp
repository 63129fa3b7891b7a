/*
 * Answers the sign-in endpoints under /auth/v1 of a loopback backend. An e-mail link or Google
 * request stores a code with its PKCE challenge, the token endpoint trades code and verifier for
 * an access and a refresh token, and the user endpoint looks up the account behind an access
 * token. The handlers and the test's own calls meet in one State, guarded by its mutex. With a
 * journal set by keepIn, issued and spent tokens are written down and can be restored by a later
 * object.
 */
#include "support/net/LoopbackAuth.h"

#include "runtime/Clock.h"
#include "runtime/Json.h"
#include "runtime/JsonCoding.h"
#include "runtime/ReferenceDate.h"
#include "support/net/LoopbackJournal.h"
#include "support/net/TokenMint.h"

#include <QCryptographicHash>
#include <QUrlQuery>

#include <map>
#include <mutex>

namespace cantomelle::test {

namespace {

// Account ids are derived from this value, so changing it gives every address another id, also for
// sessions restored from an older journal.
const QUuid kNamespace = QUuid::fromString(QStringLiteral("6f1b7a40-1d2e-4c55-9a0b-0c1d2e3f4a5b"));
const std::string kGoogleEmail = "google.person@example.test";

std::string lowerUuid(const QUuid& id)
{
    return uuidString(id).toLower().toStdString();
}

std::string randomText()
{
    // 32 hexadecimal digits without braces or dashes, so a code can go into a URL query unescaped.
    return QUuid::createUuid().toString(QUuid::Id128).toStdString();
}

LoopbackReply json(int status, const Json& body)
{
    LoopbackReply reply;
    reply.status = status;
    reply.body = body.dump();
    return reply;
}

LoopbackReply refused(int status, const char* error)
{
    return json(status, Json { { "error", error } });
}

std::optional<Json> bodyOf(const LoopbackRequest& request)
{
    // Text that is not JSON and JSON that is not an object both give nothing, so callers can look
    // up keys straight away.
    const Result<Json, JsonParseError> parsed = parseJson(QByteArray::fromStdString(request.body));
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return *parsed;
}

std::string stringIn(const Json& object, const char* key)
{
    const auto found = object.find(key);
    // A missing key and a value of another type both read as empty, which is why callers check
    // with empty().
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string s256(const std::string& verifier)
{
    // The 32-byte hash becomes 43 characters of unpadded base64url. It is compared with the
    // challenge as text, so padding or the standard alphabet would break the match.
    return QCryptographicHash::hash(QByteArray::fromStdString(verifier), QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

} // namespace

// The mutex guards all other fields. keep and issue do not lock it themselves: their callers
// already hold it, and locking a std::mutex twice on one thread would deadlock.
struct LoopbackAuth::State {
    struct Pending {
        std::string email;
        std::string challenge;
    };
    struct Issued {
        std::string email;
        QUuid sessionID;
    };

    mutable std::mutex mutex;
    QString issuer;
    Minting minting;
    // Holds the latest code for an address. A newer request replaces it here, while the older code
    // stays redeemable in pending.
    std::map<std::string, std::string> linkCodes;
    std::map<std::string, Pending> pending;
    // Entries are only added, so an earlier access token still works after a refresh.
    std::map<std::string, Issued> accessTokens;
    std::map<std::string, Issued> refreshTokens;
    std::vector<std::string> secrets;
    int signOuts = 0;
    std::function<void(const std::string&, const std::string&)> told;
    std::optional<LoopbackJournal> journal;

    void keep(const Json& entry) const
    {
        if (journal)
            journal->append(entry);
    }

    // Mints a token pair for a session and records it in both maps, the list of secrets and the
    // journal. A code exchange passes a fresh session id, a refresh passes the one it had.
    LoopbackReply issue(const std::string& email, QUuid sessionID)
    {
        // The clock counts from the reference date, while the exp claim counts seconds from 1970.
        const double now = clock().date() + ReferenceDate::secondsFrom1970;
        MintedClaims claims;
        claims.sub = accountOf(email);
        claims.sessionID = sessionID;
        claims.iss = minting.issuer.value_or(issuer);
        claims.exp = now + minting.lifetime;
        const std::string access = mintAccessToken(claims).toStdString();
        const std::string refresh = "refresh-" + randomText();
        accessTokens[access] = { email, sessionID };
        refreshTokens[refresh] = { email, sessionID };
        secrets.push_back(access);
        secrets.push_back(refresh);
        // keepIn reads these same keys back, so the names must change in both places together.
        keep(Json { { "issued",
            Json { { "email", email }, { "session", lowerUuid(sessionID) }, { "access", access },
                { "refresh", refresh } } } });
        return json(200,
            Json { { "access_token", access }, { "token_type", "bearer" }, { "expires_in", minting.lifetime },
                { "expires_at", now + minting.lifetime }, { "refresh_token", refresh },
                { "user",
                    Json { { "id", lowerUuid(accountOf(email)) }, { "email", email },
                        { "is_anonymous", minting.anonymous } } } });
    }

    LoopbackReply otp(const LoopbackRequest& request)
    {
        const std::optional<Json> body = bodyOf(request);
        // rfind with position 0 tests only for a prefix. The method name is compared exactly, so
        // "S256" in capitals is refused.
        if (!body || request.headers.count("apikey") == 0 || request.query.rfind("redirect_to=", 0) != 0
            || stringIn(*body, "code_challenge_method") != "s256" || stringIn(*body, "code_challenge").empty()
            || stringIn(*body, "email").empty())
            return refused(400, "validation_failed");
        const std::lock_guard lock(mutex);
        const std::string code = randomText();
        pending[code] = { stringIn(*body, "email"), stringIn(*body, "code_challenge") };
        linkCodes[stringIn(*body, "email")] = code;
        // Runs with the mutex held, so the callback must not call linkCode or another locking
        // method of this object; it gets the code as an argument.
        if (told)
            told(stringIn(*body, "email"), code);
        return json(200, Json::object());
    }

    LoopbackReply token(const LoopbackRequest& request)
    {
        const std::optional<Json> body = bodyOf(request);
        if (!body)
            return refused(400, "validation_failed");
        const std::lock_guard lock(mutex);
        if (request.query == "grant_type=pkce") {
            const auto found = pending.find(stringIn(*body, "auth_code"));
            // A wrong verifier leaves the code pending, so a later try with the right one still
            // succeeds. A missing auth_code reads as empty and matches no stored code.
            if (found == pending.end() || s256(stringIn(*body, "code_verifier")) != found->second.challenge)
                return refused(400, "invalid_grant");
            // Copied out first, because erasing the entry destroys the string that found points
            // to.
            const std::string email = found->second.email;
            pending.erase(found);
            return issue(email, QUuid::createUuid());
        }
        if (request.query == "grant_type=refresh_token") {
            const auto found = refreshTokens.find(stringIn(*body, "refresh_token"));
            if (found == refreshTokens.end())
                return refused(400, "refresh_token_not_found");
            // A refresh token works once. The session is copied and the token journaled as spent
            // before the erase invalidates found; the new pair continues the same session.
            const Issued issued = found->second;
            keep(Json { { "spent", found->first } });
            refreshTokens.erase(found);
            return issue(issued.email, issued.sessionID);
        }
        // The id_token and nonce only have to be present; whatever they contain, the sign-in is
        // for the one Google address.
        if (request.query == "grant_type=id_token" && stringIn(*body, "provider") == "google"
            && !stringIn(*body, "id_token").empty() && !stringIn(*body, "nonce").empty())
            return issue(kGoogleEmail, QUuid::createUuid());
        return refused(400, "unsupported_grant_type");
    }

    // The hosted Google page, as if the person chose their account at once: back to the
    // program's callback with a code for the Google address.
    LoopbackReply authorize(const LoopbackRequest& request)
    {
        const QUrlQuery query(QString::fromStdString(request.query));
        // The callback address arrives percent-encoded inside the query and is decoded fully
        // because it goes back as a plain Location.
        const std::string redirect = query.queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded).toStdString();
        const std::string challenge = query.queryItemValue(QStringLiteral("code_challenge")).toStdString();
        if (query.queryItemValue(QStringLiteral("provider")) != QStringLiteral("google") || redirect.empty()
            || challenge.empty() || query.queryItemValue(QStringLiteral("code_challenge_method")) != QStringLiteral("s256"))
            return refused(400, "validation_failed");
        const std::lock_guard lock(mutex);
        const std::string code = randomText();
        // Stored like an e-mail code, so the same pkce grant in token redeems it.
        pending[code] = { kGoogleEmail, challenge };
        LoopbackReply reply;
        reply.status = 302;
        // A callback ending in "/cb" gets "?code=" added, one ending in "/cb?x=1" gets "&code=".
        reply.headers.push_back({ "Location", redirect + (redirect.find('?') == std::string::npos ? "?" : "&") + "code=" + code });
        return reply;
    }

    LoopbackReply user(const LoopbackRequest& request)
    {
        const auto header = request.headers.find("Authorization");
        const std::string bearer = header == request.headers.end() ? std::string() : header->second;
        const std::lock_guard lock(mutex);
        // "Bearer " has seven characters, so the token starts at index 7. A missing header leaves
        // an empty string, which fails the prefix test and ends in 401.
        const auto found = bearer.rfind("Bearer ", 0) == 0 ? accessTokens.find(bearer.substr(7)) : accessTokens.end();
        if (found == accessTokens.end())
            return refused(401, "bad_jwt");
        // With userReadAs set, the id told here can differ from the one in the token's claims.
        const QUuid id = minting.userReadAs.value_or(accountOf(found->second.email));
        return json(200,
            Json { { "id", lowerUuid(id) }, { "email", found->second.email }, { "is_anonymous", minting.anonymous } });
    }
};

LoopbackAuth::LoopbackAuth(LoopbackBackend& backend) : m_state(std::make_shared<State>())
{
    m_state->issuer = backend.url(QStringLiteral("/auth/v1")).toString();
    // The handlers capture this pointer rather than the object, so the state stays alive for as
    // long as the backend keeps them.
    const std::shared_ptr<State> state = m_state;
    backend.answer("POST", "/auth/v1/otp", [state](const LoopbackRequest& r) { return state->otp(r); });
    backend.answer("POST", "/auth/v1/token", [state](const LoopbackRequest& r) { return state->token(r); });
    backend.answer("GET", "/auth/v1/user", [state](const LoopbackRequest& r) { return state->user(r); });
    backend.answer("GET", "/auth/v1/authorize", [state](const LoopbackRequest& r) { return state->authorize(r); });
    backend.answer("POST", "/auth/v1/logout", [state](const LoopbackRequest&) {
        const std::lock_guard lock(state->mutex);
        // Sign-out is only counted; issued tokens stay in the maps and go on working.
        ++state->signOuts;
        return json(204, Json::object());
    });
}

std::string LoopbackAuth::googleEmail()
{
    return kGoogleEmail;
}

std::string LoopbackAuth::linkCode(const std::string& email) const
{
    const std::lock_guard lock(m_state->mutex);
    const auto found = m_state->linkCodes.find(email);
    return found == m_state->linkCodes.end() ? std::string() : found->second;
}

void LoopbackAuth::setMinting(Minting minting)
{
    const std::lock_guard lock(m_state->mutex);
    // Lifetime and issuer apply to tokens issued from now on, while userReadAs and anonymous also
    // change what user answers for older ones.
    m_state->minting = std::move(minting);
}

QUuid LoopbackAuth::accountOf(const std::string& email)
{
    // A name-based id needs no table: equal addresses give equal ids, and a difference in letter
    // case gives another account.
    return QUuid::createUuidV5(kNamespace, QByteArray::fromStdString(email));
}

std::vector<std::string> LoopbackAuth::issuedSecrets() const
{
    const std::lock_guard lock(m_state->mutex);
    // Covers access and refresh tokens issued by this object, not link codes or tokens restored
    // from a journal.
    return m_state->secrets;
}

int LoopbackAuth::signOuts() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->signOuts;
}

void LoopbackAuth::onLink(std::function<void(const std::string& email, const std::string& code)> told)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->told = std::move(told);
}

void LoopbackAuth::keepIn(const QString& path)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->journal.emplace(path);
    // Entries must be replayed in the order written: a token is added by its issued entry and
    // removed by the spent one after it. The maps are filled directly rather than through issue,
    // so nothing is journaled a second time.
    for (const Json& entry : m_state->journal->entries()) {
        if (const auto spent = entry.find("spent"); spent != entry.end() && spent->is_string()) {
            m_state->refreshTokens.erase(spent->get<std::string>());
            continue;
        }
        const auto issued = entry.find("issued");
        // An entry of neither kind is passed over.
        if (issued == entry.end() || !issued->is_object())
            continue;
        const State::Issued session { stringIn(*issued, "email"),
            QUuid::fromString(QString::fromStdString(stringIn(*issued, "session"))) };
        m_state->accessTokens[stringIn(*issued, "access")] = session;
        m_state->refreshTokens[stringIn(*issued, "refresh")] = session;
    }
}

} // namespace cantomelle::test
