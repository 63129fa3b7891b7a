#pragma once

#include <exception>

namespace cantomelle {

// A change the server, the library or the state will never take as it is: sending it again
// would fail the same way and hold up the rest of its batch.
bool isSyncRefusal(const std::exception_ptr& error);

} // namespace cantomelle
