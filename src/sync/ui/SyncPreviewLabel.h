#pragma once

#include "syncrecords/SyncValue.h"

#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace cantomelle {

class LineLimitedLabel;

// How much of a value's preview text is ever laid out: a row shows three lines and a review
// a screenful, so a value of a megabyte is cut long before either.
inline constexpr int kRowPreviewPrefix = 400;
inline constexpr int kReviewPreviewPrefix = 65536;

// The first `limit` characters of `text`, never splitting a surrogate pair.
QString boundedPrefix(const QString& text, int limit);
// The preview of `value` in at most three lines, laid out from a bounded prefix.
LineLimitedLabel* rowPreviewLabel(const std::optional<SyncValue>& value, QWidget* parent);
// The preview of `value`, selectable and wrapping, laid out from a bounded prefix.
QLabel* reviewPreviewLabel(const std::optional<SyncValue>& value, QWidget* parent);

} // namespace cantomelle
