#pragma once

#include "support/net/LoopbackBackend.h"

#include <string>

namespace cantomelle::test {

// The redirect target the tests route to another server, which must never be asked.
inline const std::string kElsewhere = "@other@";

inline LoopbackReply loopbackReply(
    int status, std::string body = "{}", LoopbackReply::Mode mode = LoopbackReply::Mode::whole)
{
    LoopbackReply r;
    r.status = status;
    r.body = std::move(body);
    r.mode = mode;
    return r;
}

inline LoopbackReply redirectElsewhere()
{
    LoopbackReply r = loopbackReply(302, "");
    r.headers.push_back({ "Location", kElsewhere });
    return r;
}

// Points a redirect elsewhere at `other`'s "/landed".
inline LoopbackReply aimedAt(LoopbackReply reply, const LoopbackBackend& other)
{
    for (auto& [name, value] : reply.headers) {
        if (value == kElsewhere)
            value = other.url(QStringLiteral("/landed")).toString().toStdString();
    }
    return reply;
}

} // namespace cantomelle::test
