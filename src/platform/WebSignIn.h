#pragma once

#include "runtime/CancelToken.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>

namespace cantomelle {

// Why a browser sign-in ended without a callback.
struct WebSignInError : std::exception {
    enum class Kind { cancelled, failed };

    explicit WebSignInError(Kind kind) : kind(kind) {}
    const char* what() const noexcept override
    {
        return kind == Kind::cancelled ? "web sign-in cancelled" : "web sign-in failed";
    }

    Kind kind;
};

// A sign-in page shown to the person in a browser, ending at the first callback URL of a
// custom scheme. Main thread.
class WebSignIn {
public:
    virtual ~WebSignIn() = default;

    // The callback URL of `callbackScheme` that ends the sign-in at `url`. Throws
    // WebSignInError: `cancelled` when `cancel` fires, a newer sign-in starts or the wait
    // runs out; `failed` when the page cannot be shown.
    virtual QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, CancelToken cancel) = 0;
};

} // namespace cantomelle
