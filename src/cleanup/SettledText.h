#pragma once

#include "cleanup/CleanupOutcome.h"

#include <QString>

namespace cantomelle {

// Finishes a cleanup that ran while the user was still speaking and is reused although the
// final recognised text added one end mark: the cleaned text's own final end mark gives way
// to `endMark`, the recognised text's last character. A cleaned text that does not end in
// one clean sentence end comes back unchanged with the state "unsettled".
CleanupOutcome splitSettledText(const CleanupOutcome& outcome, const QString& endMark);

} // namespace cantomelle
