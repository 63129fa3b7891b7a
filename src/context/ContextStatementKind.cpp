/*
 * Gives each statement kind its display text; a value outside the enumerators yields a null
 * string.
 */
#include "context/ContextStatementKind.h"

namespace cantomelle {

QString label(ContextStatementKind kind)
{
    switch (kind) {
    case ContextStatementKind::preference:
        return QStringLiteral("Preference");
    case ContextStatementKind::confirmedFact:
        return QStringLiteral("Confirmed fact");
    }
    return {};
}

} // namespace cantomelle
