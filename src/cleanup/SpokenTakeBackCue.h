#pragma once

#include "cleanup/CleanupWordSets.h"

#include <QStringList>

#include <vector>

namespace cantomelle::SpokenTakeBack {

enum class Action {
    // The cue withdraws what was said before it ("scratch that").
    remove,
    // The words after the cue stand in for words said before it ("no wait").
    replace,
};

// A weak cue ("excuse me", "i mean", "correction") edits only on a number or date pairing.
enum class Strength { strong, weak };

// A spoken take-back cue.
struct Cue {
    // Keys of the cue's words in spoken order.
    QStringList words;
    Action action = Action::replace;
    Strength strength = Strength::strong;
    // A first kept word after the cue from this set shows the cue was ordinary speech
    // ("i meant it", "no wait time").
    CleanupWordSet ordinaryFollowers;
    // Counts only where punctuation sets it apart from the words around it.
    bool setApart = false;
};

// The 13 cues. At each position the first cue that matches wins, so longer cues come
// before the shorter ones they begin or end with.
const std::vector<Cue>& cues();

} // namespace cantomelle::SpokenTakeBack
