/*
 * Maps each reason for unfinished sync work to one sentence that says what happened and what to
 * try next.
 */
#include "sync/client/SyncModelFailure.h"

namespace cantomelle {

QString sentence(SyncModelFailure failure)
{
    switch (failure) {
    case SyncModelFailure::accountUnavailable:
        return QStringLiteral("Check your account connection, then try again.");
    case SyncModelFailure::unavailable:
        return QStringLiteral("Sync could not finish. Try again; changed copies may need a fresh review.");
    case SyncModelFailure::notAuthorized:
        return QStringLiteral("Sync access could not be confirmed. Check that you’re signed in under Account.");
    case SyncModelFailure::storageUnavailable:
        return QStringLiteral(
            "The local sync file could not be read or saved. Try again before making another change.");
    case SyncModelFailure::reviewChanged:
        return QStringLiteral(
            "The sync state changed while this confirmation was open. Review your choice and try again.");
    }
    // Reached only by a value outside the listed enumerators. With no default label, a compiler
    // that checks enum switches can point out a newly added failure that has no sentence yet.
    return {};
}

} // namespace cantomelle
