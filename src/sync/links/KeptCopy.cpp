/*
 * Builds an id that keeps equal record ids in different sources apart.
 */
#include "sync/links/KeptCopy.h"

#include "runtime/JsonCoding.h"

namespace cantomelle {

QString KeptCopy::id() const
{
    return rawValue(source) + u':' + uuidString(recordID);
}

} // namespace cantomelle
