#pragma once

#include "notecapture/NoteSession.h"

#include <QString>

#include <optional>

namespace cantomelle {

// The fields of the note session that the notes list shows of a capture.
struct NoteSessionFields {
    NoteSession::Phase phase = NoteSession::Phase::idle;
    bool hasDraft = false;
    bool recoveryUnreadable = false;
    bool importing = false;
    bool stopFailed = false;
    // The session's heading: the event's or draft's title, else the capture mode's name.
    QString captureTitle;

    static NoteSessionFields of(const NoteSession& session);
    bool busy() const;
};

// The capture in progress as the recorder row and the narrow switch show it.
struct NotesCapture {
    enum class State { starting, recording, reading, finishing, stopFailed, review, unreadable };

    QString title;
    State state = State::recording;

    // The label shown for a state ("Reading the recording", "Couldn’t be opened", …).
    static QString label(State state);
    // Exactly one of the seven labels, else none.
    static std::optional<State> stateFromLabel(const QString& label);
    // None while the session is idle with no draft.
    static std::optional<NotesCapture> from(const NoteSessionFields& session);

    bool operator==(const NotesCapture& other) const = default;
};

} // namespace cantomelle
