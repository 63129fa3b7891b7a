#pragma once

#include "sync/client/SyncModelFailure.h"

#include <exception>

namespace cantomelle {

// What the sync screen shows for an error that ended a sync operation.
SyncModelFailure syncOperationFailureOf(std::exception_ptr error);

} // namespace cantomelle
