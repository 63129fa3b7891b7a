/*
 * Sorts exchange failures into those of a lost or slow connection and all the rest.
 */
#include "notes/ai/NotesAITransportError.h"

namespace cantomelle {

NotesAIError::Kind mapTransportError(const HttpFailure& failure)
{
    // Tested before the network error, so a time-out is `offline` whatever error code came with
    // it.
    if (failure.kind == HttpFailure::Kind::timedOut)
        return NotesAIError::Kind::offline;
    switch (failure.networkError) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return NotesAIError::Kind::offline;
    default:
        return NotesAIError::Kind::unavailable;
    }
}

} // namespace cantomelle
