/*
 * Compares result keys field by field, and cancels a task together with its key so that neither is
 * left without the other.
 */
#include "dictation/MacSpeculativeResult.h"

#include "runtime/Text.h"

namespace cantomelle {

bool MacSpeculativeResult::Key::operator==(const Key& other) const
{
    return id == other.id && textEquals(raw, other.raw) && textEquals(text, other.text) && style == other.style
        && textEquals(locale, other.locale);
}

void MacSpeculativeResult::cancel()
{
    if (task)
        task->cancel();
    task.reset();
    key.reset();
}

} // namespace cantomelle
