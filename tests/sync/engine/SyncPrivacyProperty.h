#pragma once

#include "SyncConvergenceProperty.h"

#include <cstddef>
#include <functional>

namespace cantomelle::synctest {

// How one case of the privacy property ended.
struct SyncPrivacyCase {
    int requests = 0;
    int sends = 0;
    int conflicts = 0;
    int erasures = 0;
};

// Two devices of one account and one server, driven by random deletion requests, edits on the
// other device that turn them into conflicts, reviews and resolutions, held, lost and killed
// sends, purges and completions, then left to settle. Throughout, a device sends a deletion only
// as its state file holds it, always under one id, and stages another for the record only once
// the first was answered; afterwards every request is completed, every record asked for is gone
// from the server, deleted there once, and both replicas equal the server's records.
void checkPrivacy(const SyncConvergenceServerFactory& servers, int cases,
    const std::function<void(const SyncPrivacyCase&)>& settled = {});

} // namespace cantomelle::synctest
