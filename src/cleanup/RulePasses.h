#pragma once

#include <QString>

namespace cantomelle {

// Deterministic passes over an English transcript. Each leaves texts over 5000 UTF-8
// bytes alone and never touches links, code, quoted stretches or a dictated quotation.

// "they is ready" → "they are ready": a recogniser habit after plural subjects.
QString fixPluralSubjectVerb(const QString& text);

// "Monday, excuse me, Tuesday" → "Tuesday": a spoken self-correction of a weekday.
QString fixWeekdayExcuseMe(const QString& text);

} // namespace cantomelle
