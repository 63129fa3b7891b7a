#pragma once

#include "livecleanup/cloud/NotesAIError.h"
#include "notes/ai/NotesAIClient.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace cantomelle::test {

// A notes AI backend in the test's hands: each answer is held for its delay on the manual
// clock, so a test decides what happens while a call is open.
struct ScriptedNotesAI {
    struct Reply {
        int status = 200;
        // "@requestID@" stands for the request's own identifier.
        std::string body;
        double delay = 1;
    };

    bool consentOn = false;
    std::optional<NotesAIError::Kind> readFails;
    std::optional<NotesAIError::Kind> setFails;
    double consentDelay = 1;
    std::deque<Reply> replies;
    std::vector<bool> sets;
    int reads = 0;
    std::vector<QByteArray> posts;

    static Reply summary(std::string text = "The gist.", double delay = 1);
    static Reply answer(std::string sources, std::string text = "An answer.", double delay = 1);
    static Reply refusedForConsent(double delay = 1);
};

NotesAIClient scriptedClient(const std::shared_ptr<ScriptedNotesAI>& backend);

} // namespace cantomelle::test
