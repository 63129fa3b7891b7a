#pragma once

#include "store/NoteSummary.h"

#include <QString>

#include <variant>
#include <vector>

namespace cantomelle {

// An answer to a question: its text and the payload keys it draws on, in the backend's order.
struct NotesAIAnswer {
    QString text;
    std::vector<QString> sourceKeys;

    bool operator==(const NotesAIAnswer&) const = default;
};

// A reply that passed every check.
using NotesAIReply = std::variant<NoteSummary, NotesAIAnswer>;

} // namespace cantomelle
