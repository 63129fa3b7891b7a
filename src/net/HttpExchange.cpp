#include "net/HttpExchange.h"

#include "net/HttpTransfer.h"

#include <QNetworkAccessManager>
#include <QSslConfiguration>

#include <memory>

namespace cantomelle {

namespace {

// Qt's own read buffer per reply: the body waits in the socket rather than in memory.
constexpr qint64 kReadBuffer = 64 * 1024;

bool isRetargeted(const QUrl& url, const HttpTrust& trust)
{
    return trust.connectTarget && url.host() == trust.connectTarget->host
        && url.port(443) == trust.connectTarget->port;
}

// Where the socket of a request goes: the loopback port of a connect target, else the URL.
QUrl socketUrl(const QUrl& url, const HttpTrust& trust)
{
    if (!isRetargeted(url, trust))
        return url;
    QUrl out = url;
    out.setHost(QStringLiteral("127.0.0.1"));
    out.setPort(trust.connectTarget->loopbackPort);
    return out;
}

QNetworkRequest networkRequest(const HttpRequest& request, const HttpTrust& trust)
{
    QNetworkRequest out(socketUrl(request.url, trust));
    if (isRetargeted(request.url, trust))
        out.setPeerVerifyName(request.url.host());
    for (const auto& [name, value] : request.headers)
        out.setRawHeader(name, value);
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    out.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    out.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    out.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // A compressed body is checked for its ratio once it passes the limit.
    out.setDecompressedSafetyCheckThreshold(request.replyLimit);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!trust.extraAuthorities.isEmpty())
        tls.addCaCertificates(trust.extraAuthorities);
    out.setSslConfiguration(tls);
    return out;
}

} // namespace

HttpExchange::HttpExchange(HttpTrust trust) : m_trust(std::move(trust))
{
}

QCoro::Task<HttpResult> HttpExchange::send(HttpRequest request) const
{
    if (request.cancel.isCancelled())
        co_return failure(HttpFailure { HttpFailure::Kind::cancelled });
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager.setAutoDeleteReplies(false);
    std::unique_ptr<QNetworkReply> reply(
        manager.sendCustomRequest(networkRequest(request, m_trust), request.method, request.body));
    reply->setReadBufferSize(std::min(kReadBuffer, request.replyLimit + 1));
    // The reply is judged by the URLs the socket saw, and answers with the caller's.
    const QUrl expected = request.expectedReplyUrl.value_or(request.url);
    request.expectedReplyUrl = socketUrl(expected, m_trust);
    // Torn down in reverse: the transfer aborts what still runs, then the reply and the manager go.
    HttpTransfer transfer(reply.get(), request);
    QCoro::Task<HttpResult> finished = transfer.result();
    HttpResult result = co_await finished;
    if (result && result->url == *request.expectedReplyUrl)
        result->url = expected;
    co_return result;
}

} // namespace cantomelle
