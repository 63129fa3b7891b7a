#pragma once

namespace cantomelle {

class AudioInput;
class Clipboard;
class DesktopMotion;
class MeetingSourceSelection;
class NoteSession;
class WorkspacePages;
struct WorkspaceMotion;

// The Notes section shows the saved notes by date beside the open note, and the note recording
// page over the application's one note session with the workspace's microphone picker and the
// source menu (the meeting application too, when `meeting` is there); every window builds its own.
void addNotesPage(WorkspacePages& pages, NoteSession& session, AudioInput& input, MeetingSourceSelection* meeting,
                  Clipboard& clipboard, const DesktopMotion& desktopMotion, const WorkspaceMotion& motion);

} // namespace cantomelle
