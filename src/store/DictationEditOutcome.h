#pragma once

#include <QString>

#include <vector>

namespace cantomelle {

// What a text edit in the history did; in memory only.
struct DictationEditOutcome {
    // The saved text differs from the old one.
    bool changed = false;
    // Words newly added to the dictionary.
    std::vector<QString> saved;
    // Fixed words the dictionary already held.
    std::vector<QString> already;
    // Learning corrected words is switched off.
    bool learningOff = false;

    // The sentence shown after the edit.
    QString message() const;

    bool operator==(const DictationEditOutcome& other) const;
};

} // namespace cantomelle
