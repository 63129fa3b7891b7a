#pragma once

#include "input/insertion/InsertionOutcome.h"
#include "input/shortcuts/InputDiagnostics.h"

#include <QString>

#include <optional>
#include <vector>

namespace cantomelle {

// Why a dictation went into no field: the last thing that went wrong among the target and
// insertion events of its delivery.
enum class InsertionFailure {
    accessibilityOff,
    noOtherApp,
    noFocusedField,
    passwordField,
    unreadableField,
    noCursor,
    appChanged,
    fieldChanged,
    textChanged,
    cursorMoved,
    keysHeld,
    alreadyPasted,
    clipboardBusy,
    noPasteMenu,
    // Nothing can type into the field: it takes no text through accessibility, and pasted
    // keys reach no other application in this session (or it is a terminal).
    notTypable,
    // The field answered the write as done and its text stayed as it was.
    writeIgnored,
    // A step the application did not answer in time ends without an event of its own.
    noAnswer,
};

// The failure the events of one delivery tell, oldest first; nothing when they tell none.
std::optional<InsertionFailure> insertionFailureFrom(const std::vector<InputDiagnosticEvent>& events);

// The status line of a delivery that was not attempted: why, then what became of the words.
QString failedInsertionMessage(InsertionFailure failure, bool saved);

// The recording capsule's few words for a status line made by failedInsertionMessage;
// nothing for any other text.
std::optional<QString> failedInsertionLabel(const QString& status);

} // namespace cantomelle
