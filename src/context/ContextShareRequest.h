#pragma once

#include "context/ConnectedApp.h"
#include "context/ContextShareGrant.h"
#include "context/ContextShareSubmission.h"

#include <variant>
#include <vector>

namespace cantomelle {

// The requests without payload: the connected applications, the list of shares, and the
// clearing of ended shares to make room.
struct ContextShareAppsRequest {
    bool operator==(const ContextShareAppsRequest&) const = default;
};
struct ContextShareListRequest {
    bool operator==(const ContextShareListRequest&) const = default;
};
struct ContextShareRetireRequest {
    bool operator==(const ContextShareRetireRequest&) const = default;
};

// One request to the sharing service: share, revoke, apps, list or retire.
using ContextShareRequest = std::variant<ContextShareSubmission, ContextShareRevocation, ContextShareAppsRequest,
    ContextShareListRequest, ContextShareRetireRequest>;

// What a retire answers: the list's new generation.
struct ContextShareRetired {
    qint64 generation = 0;

    bool operator==(const ContextShareRetired&) const = default;
};

// One reply of the sharing service: apps, list, grant or retired.
using ContextShareReply = std::variant<std::vector<ConnectedApp>, ContextShareList, ContextShareGrant, ContextShareRetired>;

// Whether the request changes something on the service: share, revoke and retire do.
inline bool isChange(const ContextShareRequest& request)
{
    return std::holds_alternative<ContextShareSubmission>(request) || std::holds_alternative<ContextShareRevocation>(request)
        || std::holds_alternative<ContextShareRetireRequest>(request);
}

} // namespace cantomelle
