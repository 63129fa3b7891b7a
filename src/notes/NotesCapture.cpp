/*
 * Reduces a note session to the title and state that the notes list shows. The needed fields are
 * first copied into a plain struct, and the choice of state reads only that copy. Labels and
 * states are converted both ways through one table, so a label leads back to the state that gave
 * it.
 */
#include "notes/NotesCapture.h"

#include <array>
#include <utility>

namespace cantomelle {

namespace {

using State = NotesCapture::State;

const std::array<std::pair<State, const char*>, 7>& labels()
{
    // Each state needs a row and a label of its own: a state without a row would read as an empty
    // text, and of two equal labels only the first could be turned back.
    static const std::array<std::pair<State, const char*>, 7> table { {
        { State::starting, "Starting" },
        { State::recording, "Recording" },
        { State::reading, "Reading the recording" },
        { State::finishing, "Finishing" },
        { State::stopFailed, "Stop needs a retry" },
        { State::review, "Waiting for review" },
        { State::unreadable, "Couldn’t be opened" },
    } };
    return table;
}

} // namespace

NoteSessionFields NoteSessionFields::of(const NoteSession& session)
{
    return NoteSessionFields {
        .phase = session.phase(),
        .hasDraft = session.draft().has_value(),
        .recoveryUnreadable = session.recoveryUnreadable(),
        .importing = session.importing(),
        .stopFailed = session.stopFailed(),
        .captureTitle = session.heading(),
    };
}

bool NoteSessionFields::busy() const
{
    return phase == NoteSession::Phase::preparing || phase == NoteSession::Phase::recording
        || phase == NoteSession::Phase::stopping;
}

QString NotesCapture::label(State state)
{
    for (const auto& [each, text] : labels()) {
        if (each == state)
            return QString::fromUtf8(text);
    }
    return {};
}

std::optional<NotesCapture::State> NotesCapture::stateFromLabel(const QString& label)
{
    for (const auto& [each, text] : labels()) {
        // Compared whole and with case, so "recording" gives none.
        if (label == QString::fromUtf8(text))
            return each;
    }
    return std::nullopt;
}

std::optional<NotesCapture> NotesCapture::from(const NoteSessionFields& session)
{
    // Comes before the phase and draft are looked at, so an unreadable recovery shows under a
    // fixed title even while the session is idle.
    if (session.recoveryUnreadable)
        return NotesCapture { QStringLiteral("Recorded note"), State::unreadable };
    // Review is not a busy phase, so it is shown only while there is a draft.
    if (!session.busy() && !session.hasDraft)
        return std::nullopt;
    State state = State::recording;
    switch (session.phase) {
    case NoteSession::Phase::preparing:
        // The import flag counts only while preparing, as the failed stop does only while
        // stopping: a set flag in another phase changes nothing.
        state = session.importing ? State::reading : State::starting;
        break;
    case NoteSession::Phase::stopping:
        state = session.stopFailed ? State::stopFailed : State::finishing;
        break;
    case NoteSession::Phase::review:
        state = State::review;
        break;
    case NoteSession::Phase::recording:
    case NoteSession::Phase::idle:
        break;
    }
    return NotesCapture { session.captureTitle, state };
}

} // namespace cantomelle
