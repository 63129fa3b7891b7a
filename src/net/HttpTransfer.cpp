#include "net/HttpTransfer.h"

#include "runtime/Background.h"
#include "runtime/Logging.h"
#include "runtime/MainThread.h"

#include <QNetworkRequest>

namespace cantomelle {

namespace {

// The most a streamed body holds in memory at once, beside Qt's own read buffer.
constexpr qint64 kStreamPiece = 64 * 1024;

// A reply that has met an error of its own is ending already: Qt reports its error once, and
// an abort between that error and its end would report a second one.
bool stillTransferring(const QNetworkReply& reply)
{
    return reply.isRunning() && reply.error() == QNetworkReply::NoError;
}

// Qt turns a status of 400 and above into an error of its own; such a reply is still a reply.
bool isStatusError(QNetworkReply::NetworkError error, int status)
{
    if (status < 400)
        return false;
    if (error == QNetworkReply::ProxyAuthenticationRequiredError)
        return true;
    return error >= QNetworkReply::ContentAccessDenied && error != QNetworkReply::ProtocolFailure;
}

QString mimeTypeOf(const QNetworkReply& reply)
{
    const QByteArray type = reply.rawHeader("Content-Type");
    const qsizetype parameters = type.indexOf(';');
    return QString::fromLatin1(parameters < 0 ? type : type.left(parameters)).trimmed().toLower();
}

} // namespace

HttpTransfer::HttpTransfer(QNetworkReply* reply, const HttpRequest& request)
    : m_reply(reply), m_expectedUrl(request.expectedReplyUrl.value_or(request.url)), m_limit(request.replyLimit),
      m_idleTimeout(request.idleTimeout), m_acceptHead(request.acceptHead), m_writeBody(request.writeBody)
{
    QObject::connect(
        reply, &QNetworkReply::metaDataChanged, &m_listener, [this] { inReplySignal(&HttpTransfer::judgeHead); });
    QObject::connect(reply, &QNetworkReply::readyRead, &m_listener, [this] { inReplySignal(&HttpTransfer::readBody); });
    QObject::connect(reply, &QNetworkReply::finished, &m_listener, [this] { inReplySignal(&HttpTransfer::finish); });
    m_wholeWake = clock().scheduleWake(clock().now() + request.wholeTimeout, [this] {
        m_wholeWake = 0;
        fail(HttpFailure::Kind::timedOut);
    });
    armIdle();
    std::weak_ptr<int> alive = m_alive;
    m_cancelled.emplace(request.cancel, [this, alive] {
        if (isMainThread()) {
            fail(HttpFailure::Kind::cancelled);
            return;
        }
        // The transfer may be gone by the time the main thread runs the call.
        postToMain([this, alive] {
            if (alive.lock())
                fail(HttpFailure::Kind::cancelled);
        });
    });
}

HttpTransfer::~HttpTransfer()
{
    m_cancelled.reset();
    m_alive.reset();
    if (m_idleWake)
        clock().cancelWake(m_idleWake);
    if (m_wholeWake)
        clock().cancelWake(m_wholeWake);
    if (m_reply) {
        QObject::disconnect(m_reply, nullptr, &m_listener, nullptr);
        if (stillTransferring(*m_reply))
            m_reply->abort();
    }
}

void HttpTransfer::inReplySignal(void (HttpTransfer::*step)())
{
    m_inReplySignal = true;
    (this->*step)();
    m_inReplySignal = false;
}

QCoro::Task<HttpResult> HttpTransfer::result()
{
    co_return co_await m_done;
}

void HttpTransfer::armIdle()
{
    if (m_idleWake)
        clock().cancelWake(m_idleWake);
    m_idleWake = clock().scheduleWake(clock().now() + m_idleTimeout, [this] {
        m_idleWake = 0;
        fail(HttpFailure::Kind::timedOut);
    });
}

void HttpTransfer::judgeHead()
{
    if (m_status != 0 || m_done.isCompleted())
        return;
    m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_status == 0)
        return;
    armIdle();
    if (m_status >= 300 && m_status < 400)
        return fail(HttpFailure::Kind::redirected);
    if (m_reply->url() != m_expectedUrl)
        return fail(HttpFailure::Kind::wrongReplyUrl);
    if (m_acceptHead && !m_acceptHead(m_status, mimeTypeOf(*m_reply)))
        return fail(HttpFailure::Kind::refusedHead);
    const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() && declared.toLongLong() > m_limit)
        return fail(HttpFailure::Kind::tooLarge);
}

void HttpTransfer::readBody()
{
    judgeHead();
    if (m_done.isCompleted())
        return;
    if (m_writeBody)
        return streamBody();
    while (m_reply->bytesAvailable() > 0) {
        // One byte past the limit is enough to know the body is too large.
        const QByteArray chunk = m_reply->read(m_limit - m_body.size() + 1);
        if (chunk.isEmpty())
            break;
        m_body += chunk;
        if (m_body.size() > m_limit)
            return fail(HttpFailure::Kind::tooLarge);
    }
    armIdle();
}

void HttpTransfer::streamBody()
{
    if (m_writing || m_done.isCompleted())
        return;
    if (m_reply->bytesAvailable() <= 0) {
        if (m_finishWaiting)
            finish();
        return;
    }
    // One byte past the limit is enough to know the body is too large; it is never written.
    const QByteArray piece = m_reply->read(std::min(kStreamPiece, m_limit - m_streamed + 1));
    m_streamed += piece.size();
    if (m_streamed > m_limit)
        return fail(HttpFailure::Kind::tooLarge);
    armIdle();
    m_writing = true;
    std::weak_ptr<int> alive = m_alive;
    detail::startOnWorker([this, alive, write = m_writeBody, piece] {
        const bool written = write(piece);
        postToMain([this, alive, written] {
            if (alive.lock())
                pieceWritten(written);
        });
    });
}

void HttpTransfer::pieceWritten(bool written)
{
    m_writing = false;
    if (m_done.isCompleted())
        return;
    if (!written)
        return fail(HttpFailure::Kind::bodyWriteFailed);
    streamBody();
}

void HttpTransfer::finish()
{
    if (m_done.isCompleted())
        return;
    // A streamed reply ends once its last piece is on its way out and written.
    if (m_writeBody && (m_writing || m_reply->bytesAvailable() > 0)) {
        m_finishWaiting = true;
        return streamBody();
    }
    m_finishWaiting = false;
    const QNetworkReply::NetworkError error = m_reply->error();
    judgeHead();
    if (m_done.isCompleted())
        return;
    if (error != QNetworkReply::NoError && !isStatusError(error, m_status))
        return fail(transportFailure(error), error);
    readBody();
    if (m_done.isCompleted())
        return;
    if (m_status == 0)
        return fail(HttpFailure::Kind::badReply, error);
    m_done.complete(HttpResult(HttpReply { m_status, m_reply->url(), mimeTypeOf(*m_reply), std::move(m_body) }));
}

HttpFailure::Kind HttpTransfer::transportFailure(QNetworkReply::NetworkError error) const
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return HttpFailure::Kind::refused;
    // A connection that breaks after the head is a broken reply, before it a refusal.
    case QNetworkReply::RemoteHostClosedError:
        return m_status == 0 ? HttpFailure::Kind::refused : HttpFailure::Kind::badReply;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
        return HttpFailure::Kind::offline;
    case QNetworkReply::TimeoutError:
        return HttpFailure::Kind::timedOut;
    case QNetworkReply::SslHandshakeFailedError:
        return HttpFailure::Kind::tls;
    case QNetworkReply::OperationCanceledError:
        return HttpFailure::Kind::cancelled;
    // On a reply below 400 only Qt's check of the decompressed size, which starts at the
    // limit, raises this (a corrupt compressed body too, which is as unusable).
    case QNetworkReply::UnknownContentError:
        return HttpFailure::Kind::tooLarge;
    default:
        return HttpFailure::Kind::badReply;
    }
}

void HttpTransfer::fail(HttpFailure::Kind kind, QNetworkReply::NetworkError error)
{
    const HttpFailure failed { kind, error, m_status };
    if (!m_done.complete(HttpResult(failure(failed))))
        return;
    qCInfo(lcNet()).noquote() << "exchange" << failed.text();
    if (!m_reply)
        return;
    // Nothing more is read; Qt's read buffer bounds what still arrives.
    QObject::disconnect(m_reply, nullptr, &m_listener, nullptr);
    // Qt cannot abort a reply from inside one of its own signals: the teardown, one turn
    // later, does it then. A time-out or a cancellation frees the connection now.
    if (!m_inReplySignal && stillTransferring(*m_reply))
        m_reply->abort();
}

} // namespace cantomelle
