#pragma once

#include "notes/views/NotesAIPageInputs.h"

#include <QObject>

#include <functional>
#include <optional>

namespace cantomelle {

class AudioInput;
class Clipboard;
class DesktopMotion;
class MeetingSourceSelection;
class NoteSession;
class WorkspacePages;
struct WorkspaceMotion;

// Notes AI for the Notes page: what its pages are given, and how to hear that the access
// may have changed (the receiver's life bounds the connection).
struct NotesPageAI {
    NotesAIPageInputs inputs;
    std::function<void(QObject* receiver, std::function<void()> changed)> watchAccess;
};

// The Notes section shows the saved notes by date beside the open note, and the note recording
// page over the application's one note session with the workspace's microphone picker and the
// source menu (the meeting application too, when `meeting` is there); every window builds its own.
void addNotesPage(WorkspacePages& pages, NoteSession& session, AudioInput& input, MeetingSourceSelection* meeting,
                  Clipboard& clipboard, const DesktopMotion& desktopMotion, const WorkspaceMotion& motion,
                  std::optional<NotesPageAI> notesAI = std::nullopt);

} // namespace cantomelle
