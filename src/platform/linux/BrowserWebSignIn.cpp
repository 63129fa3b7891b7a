#include "platform/linux/BrowserWebSignIn.h"

#include <QDesktopServices>

namespace cantomelle {

namespace {

std::exception_ptr cancelledSignIn()
{
    return std::make_exception_ptr(WebSignInError(WebSignInError::Kind::cancelled));
}

} // namespace

BrowserWebSignIn::BrowserWebSignIn(OpenUrl open)
    : m_open(open ? std::move(open) : OpenUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }))
{
}

BrowserWebSignIn::~BrowserWebSignIn()
{
    if (m_wait)
        m_wait->done.fail(cancelledSignIn());
}

QCoro::Task<void> BrowserWebSignIn::expire(OneShot<QUrl> done, CancelToken token)
{
    try {
        co_await clock().sleepFor(longestWait, token);
    } catch (const Cancelled&) {
        co_return;
    }
    done.fail(cancelledSignIn());
}

QCoro::Task<QUrl> BrowserWebSignIn::authenticate(QUrl url, QString callbackScheme, CancelToken cancel)
{
    if (m_wait)
        m_wait->done.fail(cancelledSignIn());
    m_wait.reset();
    if (cancel.isCancelled())
        throw WebSignInError(WebSignInError::Kind::cancelled);
    const auto wait = std::make_shared<Wait>(Wait { callbackScheme.toLower(), {} });
    m_wait = wait;
    if (!m_open(url)) {
        m_wait.reset();
        throw WebSignInError(WebSignInError::Kind::failed);
    }
    const std::weak_ptr<int> alive = m_alive;
    const CancelToken timer = cancel.child();
    QCoro::Task<void> expiry = expire(wait->done, timer);
    std::optional<QUrl> callback;
    std::exception_ptr error;
    {
        const CancelRegistration onCancel(cancel, [done = wait->done] { done.fail(cancelledSignIn()); });
        try {
            callback = co_await wait->done;
        } catch (...) {
            error = std::current_exception();
        }
    }
    timer.cancel();
    co_await expiry;
    if (!alive.expired() && m_wait == wait)
        m_wait.reset();
    if (error)
        std::rethrow_exception(error);
    co_return *callback;
}

bool BrowserWebSignIn::offer(const QUrl& url)
{
    if (!m_wait || url.scheme().toLower() != m_wait->scheme)
        return false;
    const std::shared_ptr<Wait> wait = std::exchange(m_wait, nullptr);
    wait->done.complete(url);
    return true;
}

} // namespace cantomelle
