#pragma once

#include "context/ContextSourceReference.h"
#include "store/CaptureResult.h"

#include <QUuid>

#include <set>
#include <vector>

namespace cantomelle {

// The content fingerprints of source dictations: a pure function of the fields a statement
// can rest on, the same on every run and device. Any thread.
namespace ContextHistorySnapshot {

inline constexpr qsizetype maxTextBytes = 1'048'576;
inline constexpr qsizetype maxLocaleBytes = 256;
inline constexpr std::size_t maxRecords = 100;

// Throws ContextFailure (invalidDocument) for a record over a limit.
ContextSourceReference reference(const CaptureResult& record);
// One reference per requested dictation among `candidates`; throws ContextFailure
// (emptySelection, invalidDocument, staleSource for a dictation missing or found twice).
ContextSourceSet references(const std::set<QUuid>& ids, const std::vector<CaptureResult>& candidates);

} // namespace ContextHistorySnapshot

} // namespace cantomelle
