#include "net/HttpExchange.h"

#include "net/HttpTransfer.h"

#include <QNetworkAccessManager>
#include <QSslConfiguration>

#include <memory>

namespace cantomelle {

namespace {

// Qt's own read buffer per reply: the body waits in the socket rather than in memory.
constexpr qint64 kReadBuffer = 64 * 1024;

QNetworkRequest networkRequest(const HttpRequest& request, const HttpTrust& trust)
{
    QNetworkRequest out(request.url);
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
    // Torn down in reverse: the transfer aborts what still runs, then the reply and the manager go.
    HttpTransfer transfer(reply.get(), request);
    QCoro::Task<HttpResult> finished = transfer.result();
    co_return co_await finished;
}

} // namespace cantomelle
