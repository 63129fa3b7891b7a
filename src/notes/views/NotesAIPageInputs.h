#pragma once

#include "notes/ai/NotesAIAccess.h"
#include "notes/ai/NotesAIClient.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

class NotesAIConsentModel;

// What the Notes page hands its note pages and ask panel for notes AI.
struct NotesAIPageInputs {
    std::optional<NotesAIClient> client;
    std::shared_ptr<NotesAIConsentModel> consent;
    std::function<NotesAIAccess()> access;
    // BCP 47, sent with every request.
    QString locale = QStringLiteral("en-US");
    std::function<void()> openAccount;
};

} // namespace cantomelle
