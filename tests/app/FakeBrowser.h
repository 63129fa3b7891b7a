#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <QUrl>

#include <functional>

namespace cantomelle::test {

// The person's browser, for as long as it lives: the desktop's handler of https pages. It
// fetches each page from the loopback backend without following redirects and hands a
// redirect's Location to `deliver`, as the desktop hands a link of the program's scheme to
// the running program. Opens no real browser.
class FakeBrowser final : public QObject {
    Q_OBJECT

public:
    FakeBrowser(QSslCertificate authority, std::function<void(const QUrl& url)> deliver);
    ~FakeBrowser() override;

    const QList<QUrl>& opened() const { return m_opened; }

public Q_SLOTS:
    void openUrl(const QUrl& url);

private:
    QSslCertificate m_authority;
    std::function<void(const QUrl& url)> m_deliver;
    QNetworkAccessManager m_network;
    QList<QUrl> m_opened;
};

} // namespace cantomelle::test
