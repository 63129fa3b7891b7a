/*
 * Routes the https links that Qt is asked to open into openUrl() from construction to destruction,
 * and turns each answer with a Location header into one call of m_deliver.
 */
#include "FakeBrowser.h"

#include <QDesktopServices>
#include <QNetworkReply>
#include <QSslConfiguration>

namespace cantomelle::test {

FakeBrowser::FakeBrowser(QSslCertificate authority, std::function<void(const QUrl& url)> deliver)
    : m_authority(std::move(authority)), m_deliver(std::move(deliver))
{
    // Qt calls the slot by this name through the meta-object, so renaming it breaks the handler
    // only at run time.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
}

FakeBrowser::~FakeBrowser()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void FakeBrowser::openUrl(const QUrl& url)
{
    m_opened.append(url);
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Joins the default authorities for this request only; certificate checks stay on.
    tls.addCaCertificate(m_authority);
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const QByteArray location = reply->rawHeader("Location");
        if (!location.isEmpty())
            m_deliver(QUrl::fromEncoded(location));
    });
}

} // namespace cantomelle::test
