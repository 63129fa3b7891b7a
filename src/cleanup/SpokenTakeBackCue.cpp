/*
 * Builds the table of take-back phrases on first use and hands out the same list afterwards. Each
 * entry ties the spoken words to an action, a strength and the following words that mark it as
 * ordinary speech.
 */
#include "cleanup/SpokenTakeBackCue.h"

#include "cleanup/SpokenTakeBackWordSets.h"

namespace cantomelle::SpokenTakeBack {

using namespace Qt::StringLiterals;

namespace {

std::vector<Cue> makeCues()
{
    const CleanupWordSet none;
    // Shared by the three cues built on "meant" and "mean", so a change here affects all of them.
    const CleanupWordSet groupA{u"it"_s,   u"to"_s,       u"that"_s,  u"what"_s, u"well"_s,
                                u"like"_s, u"business"_s, u"every"_s, u"no"_s,   u"this"_s};
    const CleanupWordSet groupB{u"time"_s, u"times"_s, u"list"_s, u"lists"_s, u"period"_s, u"required"_s};
    const CleanupWordSet groupC{u"way"_s, u"problem"_s, u"worries"_s, u"thanks"_s};
    // After "excuse me", a question word or a form of address shows that somebody is being spoken
    // to, not that a word is being replaced.
    const CleanupWordSet groupD = CleanupWordSet{
        u"where"_s, u"what"_s, u"when"_s, u"who"_s,  u"why"_s, u"how"_s,  u"could"_s,
        u"can"_s,   u"would"_s, u"may"_s, u"do"_s,   u"does"_s, u"is"_s,  u"are"_s,
        u"sir"_s,   u"ma'am"_s, u"miss"_s, u"please"_s, u"pardon"_s,
    }.unite(addressWords());
    // These followers make "correction" a plain noun, as in "correction is needed".
    const CleanupWordSet groupE{u"is"_s, u"was"_s,      u"to"_s,     u"for"_s,      u"on"_s,     u"of"_s,
                                u"request"_s, u"requests"_s, u"needed"_s, u"required"_s, u"notice"_s};

    const auto strong = Strength::strong;
    const auto weak = Strength::weak;
    // The order matters: with "let me rephrase" ahead of "let me rephrase that", the shorter cue
    // would match first and leave "that" in the text as a kept word.
    return {
        {{u"let"_s, u"me"_s, u"rephrase"_s, u"that"_s}, Action::remove, strong, none, false},
        {{u"let"_s, u"me"_s, u"rephrase"_s}, Action::remove, strong, none, false},
        {{u"scratch"_s, u"that"_s}, Action::remove, strong, none, false},
        {{u"strike"_s, u"that"_s}, Action::remove, strong, none, false},
        {{u"delete"_s, u"that"_s}, Action::remove, strong, none, false},
        {{u"sorry"_s, u"i"_s, u"meant"_s}, Action::replace, strong, groupA, false},
        {{u"i"_s, u"meant"_s}, Action::replace, strong, groupA, false},
        {{u"no"_s, u"wait"_s}, Action::replace, strong, groupB, false},
        {{u"wait"_s, u"no"_s}, Action::replace, strong, groupB, false},
        {{u"actually"_s, u"no"_s}, Action::replace, strong, groupC, false},
        {{u"excuse"_s, u"me"_s}, Action::replace, weak, groupD, false},
        {{u"i"_s, u"mean"_s}, Action::replace, weak, groupA, false},
        {{u"correction"_s}, Action::replace, weak, groupE, true},
    };
}

} // namespace

const std::vector<Cue>& cues()
{
    // Lives unchanged to the end of the program, so pointers to its cues stay valid.
    static const std::vector<Cue> list = makeCues();
    return list;
}

} // namespace cantomelle::SpokenTakeBack
