/*
 * Stands in for the meeting picker: a presentation is counted and its callback stored, then
 * answered at once if a choice is queued.
 */
#pragma once

#include "notecapture/MeetingPicker.h"

#include <optional>
#include <utility>

namespace cantomelle::test {

// Answers each presentation with what the test queued, or holds it until `answerWith`.
class ScriptedPickerPresenter final : public MeetingPickerPresenter {
public:
    void present(Answer answer) override
    {
        ++presented;
        pending = std::move(answer);
        if (next) {
            // The outer optional says whether an answer is queued; an empty inner one is itself an
            // answer, with no filter chosen.
            auto chosen = std::exchange(next, std::nullopt);
            answerWith(*chosen);
        }
    }
    void dismiss() override { ++dismissed; }
    void answerWith(std::optional<MeetingContentFilter> chosen)
    {
        // Emptied before the call, so a second answer does nothing and the callback may present
        // again.
        if (auto answer = std::exchange(pending, nullptr))
            answer(std::move(chosen));
    }

    std::optional<std::optional<MeetingContentFilter>> next;
    Answer pending;
    int presented = 0;
    int dismissed = 0;
};

} // namespace cantomelle::test
