#pragma once

#include <QString>

namespace cantomelle {

// The model's reply trimmed, without the quotation marks it sometimes wraps the whole
// reply in. Quotation marks are kept when the speaker dictated any, or when the reply holds
// another double quote inside.
QString unwrapQuotedReply(const QString& original, const QString& reply);

} // namespace cantomelle
