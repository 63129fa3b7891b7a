/*
 * Decides which note is open and whether the list shows, holding back a switch while the open page
 * has unsaved edits. A held switch waits until it is confirmed, which applies it, or cleared,
 * which drops it.
 */
#include "notes/NotesSelection.h"

namespace cantomelle {

void NotesSelection::request(const NoteSwitch& target)
{
    // Asking for the stored note already open keeps its page and edits; a note not yet stored
    // never counts as the same.
    const bool sameStoredNote = target.note && target.note->isExisting && m_opened && m_opened->isExisting
        && m_opened->note.id == target.note->note.id;
    if (sameStoredNote)
        return;
    if (!target.note && !m_opened) {
        setShowingList(false);
        return;
    }
    if (m_opened && m_pageDirty) {
        // A further request while the page is dirty replaces the one waiting.
        m_pendingSwitch = target;
        Q_EMIT changed();
        return;
    }
    apply(target);
}

void NotesSelection::apply(const NoteSwitch& target)
{
    m_pageDirty = false;
    m_opened = target.note;
    if (!target.note)
        m_showingList = false;
    Q_EMIT changed();
}

void NotesSelection::confirmPendingSwitch()
{
    // Taken out before it is applied, so listeners to changed() no longer see it pending.
    const std::optional<NoteSwitch> pending = std::exchange(m_pendingSwitch, std::nullopt);
    if (pending)
        apply(*pending);
    else
        Q_EMIT changed();
}

void NotesSelection::clearPendingSwitch()
{
    if (std::exchange(m_pendingSwitch, std::nullopt))
        Q_EMIT changed();
}

void NotesSelection::setPageDirty(bool dirty)
{
    // The exchange returns the former value, so only a real change is announced.
    if (std::exchange(m_pageDirty, dirty) != dirty)
        Q_EMIT changed();
}

void NotesSelection::close(bool showCapture)
{
    m_opened.reset();
    // Closing clears the dirty mark without holding anything back, unlike request().
    m_pageDirty = false;
    if (showCapture)
        m_showingList = false;
    Q_EMIT changed();
}

void NotesSelection::setShowingList(bool showing)
{
    if (std::exchange(m_showingList, showing) != showing)
        Q_EMIT changed();
}

} // namespace cantomelle
