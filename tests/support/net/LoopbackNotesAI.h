#pragma once

#include "support/net/LoopbackReplies.h"

#include <string>

namespace cantomelle::test {

// The backend's notes function and its two notes AI consent procedures.
inline const std::string kNotesFunctionPath = "/functions/v1/notes-ai";
inline const std::string kNotesConsentReadPath = "/rest/v1/rpc/cantomelle_notes_ai_consent";
inline const std::string kNotesConsentSetPath = "/rest/v1/rpc/cantomelle_set_notes_ai_consent";

// A summary of the request it answers, with one next step per entry of `steps` (JSON objects).
inline LoopbackReply notesSummaryReply(
    std::string summary = "The gist of it.", std::string steps = R"({"text":"Send the deck","owner":"Ann"})",
    std::string model = "claude-test")
{
    return loopbackReply(200,
        R"({"version":1,"requestID":"@requestID@","mode":"summary","model":")" + model + R"(","summary":")" + summary
            + R"(","nextSteps":[)" + steps + "]}");
}

// An answer to the question it answers, drawing on the payload keys of `sources` (JSON strings).
inline LoopbackReply notesAnswerReply(std::string answer = "Yes, on Friday.", std::string sources = R"("n1")")
{
    return loopbackReply(200,
        R"({"version":1,"requestID":"@requestID@","mode":"ask","answer":")" + answer + R"(","sources":[)" + sources
            + "]}");
}

// The consent procedures' replies: the stored flag, and a recorded change.
inline LoopbackReply notesConsentFlag(bool on)
{
    return loopbackReply(200, on ? "true" : "false");
}

inline LoopbackReply notesConsentRecorded()
{
    return loopbackReply(204, "");
}

} // namespace cantomelle::test
