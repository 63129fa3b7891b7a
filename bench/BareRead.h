#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace cantomelle::bench {

// A POST through a network manager of its own without any of the exchange's checks: the
// reference the exchange's figures are taken against. Gives the reply's size.
inline qint64 bareRead(const QNetworkRequest& request, const QByteArray& body)
{
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.post(request, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    return reply->readAll().size();
}

// The same for a GET.
inline qint64 bareGet(const QNetworkRequest& request)
{
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    return reply->readAll().size();
}

} // namespace cantomelle::bench
