#pragma once

#include <QString>

#include <exception>

namespace cantomelle {

// How one browser sign-in ended: at the callback URL, with a failure, or closed by the person.
struct WebSignInOutcome {
    enum class Kind { callback, failed, cancelled };

    static WebSignInOutcome callbackAt(QString url) { return { Kind::callback, std::move(url), nullptr }; }
    static WebSignInOutcome failedWith(std::exception_ptr error) { return { Kind::failed, {}, std::move(error) }; }
    static WebSignInOutcome cancelled() { return { Kind::cancelled, {}, nullptr }; }

    Kind kind = Kind::cancelled;
    QString url;
    std::exception_ptr error;
};

} // namespace cantomelle
