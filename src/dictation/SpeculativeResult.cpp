/*
 * Holds one speculative cleanup with the key it was made for, the two set and cleared together.
 */
#include "dictation/SpeculativeResult.h"

#include "runtime/Text.h"

namespace cantomelle {

bool SpeculativeResult::Key::operator==(const Key& other) const
{
    return id == other.id && textEquals(raw, other.raw) && textEquals(text, other.text) && style == other.style
        && textEquals(locale, other.locale);
}

void SpeculativeResult::start(Key newKey, Operation operation)
{
    if (task)
        return;
    key = std::move(newKey);
    task = std::make_shared<TaskHandle<CleanupOutcome>>(spawn(std::move(operation)));
}

void SpeculativeResult::cancel()
{
    // The task is cancelled before the reset because another owner may still share it.
    if (task)
        task->cancel();
    task.reset();
    key.reset();
}

} // namespace cantomelle
