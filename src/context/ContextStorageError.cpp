/*
 * Gives all storage failures one message, so callers must tell them apart by `error()`.
 */
#include "context/ContextStorageError.h"

namespace cantomelle {

ContextStorageFailure::ContextStorageFailure(ContextStorageError error)
    : std::runtime_error("personal context file failed"), m_error(error)
{
}

} // namespace cantomelle
