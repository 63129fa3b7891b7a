#pragma once

#include "platform/WebSignIn.h"
#include "runtime/Clock.h"
#include "runtime/OneShot.h"

#include <functional>
#include <memory>

namespace cantomelle {

// A sign-in in the desktop's browser: the page is handed to the desktop (xdg-open, or the
// OpenURI portal in a sandbox), and the callback comes back as a link the program is opened
// with, which the link route offers here first. The browser tab is not ours, so the wait
// ends only by its callback, a cancellation, a newer sign-in or after ten minutes.
class BrowserWebSignIn final : public WebSignIn {
public:
    using OpenUrl = std::function<bool(const QUrl& url)>;

    static constexpr Seconds longestWait { 600 };

    // `open` shows a page; the desktop's URL handler when not given.
    explicit BrowserWebSignIn(OpenUrl open = {});
    ~BrowserWebSignIn() override;

    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, CancelToken cancel) override;

    // Takes `url` when a sign-in waits for its scheme; the link route's hook.
    bool offer(const QUrl& url);
    bool waiting() const { return m_wait != nullptr; }

private:
    struct Wait {
        QString scheme;
        OneShot<QUrl> done;
    };

    static QCoro::Task<void> expire(OneShot<QUrl> done, CancelToken token);

    OpenUrl m_open;
    std::shared_ptr<Wait> m_wait;
    // Gone with this object: a wait woken by the destructor touches nothing of it.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};

} // namespace cantomelle
