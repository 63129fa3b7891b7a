#pragma once

#include "livecleanup/cloud/NotesAIError.h"

#include <QString>

namespace cantomelle {

// How one notes AI failure is put to the user: its sentence, its symbol and its one button.
struct NotesAIFailureText {
    enum class Button { openAccount, tryAgain };

    QString sentence;
    // "wifi.slash" or "exclamationmark.circle".
    QString symbol;
    // The sign-in failures lead to the Account page; the rest offer a retry when there is one.
    Button button = Button::tryAgain;

    static NotesAIFailureText of(NotesAIError::Kind kind);
};

} // namespace cantomelle
