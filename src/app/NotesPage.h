#pragma once

namespace cantomelle {

class AudioInput;
class Clipboard;
class DesktopMotion;
class NoteSession;
class WorkspacePages;
struct WorkspaceMotion;

// The Notes section shows the note recording page over the application's one note session,
// with the workspace's microphone picker; every window builds its own.
void addNotesPage(WorkspacePages& pages, NoteSession& session, AudioInput& input, Clipboard& clipboard,
                  const DesktopMotion& desktopMotion, const WorkspaceMotion& motion);

} // namespace cantomelle
