/*
 * Picks a failed write's log text by its reason; only writeFailed adds detail.
 */
#include "store/LibraryWriteFailure.h"

namespace cantomelle {

QString LibraryWriteFailure::logFields() const
{
    switch (m_reason) {
    case Reason::refusedByHistory:
        return QStringLiteral("reason=refusedByHistory");
    case Reason::unreadable:
        return QStringLiteral("reason=unreadable");
    case Reason::writeFailed:
        // Built from the reason alone it holds no error, and the text ends at "error=".
        return QStringLiteral("reason=writeFailed error=") + (m_error ? m_error->message() : QString());
    case Reason::busy:
        return QStringLiteral("reason=busy");
    }
    return {};
}

} // namespace cantomelle
