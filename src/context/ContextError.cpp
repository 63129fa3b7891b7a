/*
 * Gives every ContextFailure the same message; only error() distinguishes them.
 */
#include "context/ContextError.h"

namespace cantomelle {

ContextFailure::ContextFailure(ContextError error) : std::runtime_error("personal context rule failed"), m_error(error)
{
}

} // namespace cantomelle
