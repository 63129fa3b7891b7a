#pragma once

#include "store/SavedNote.h"

#include <QObject>
#include <QUuid>

#include <optional>

namespace cantomelle {

// A note on show in a page: drawn a new `id` at every opening, so the page starts fresh.
struct OpenedNote {
    QUuid id;
    SavedNote note;
    // The note is in the library (false: a new note not saved yet).
    bool isExisting = false;

    bool operator==(const OpenedNote& other) const = default;
};

// A change of what the Notes page shows: a note, or the capture when `note` is none.
struct NoteSwitch {
    std::optional<OpenedNote> note;

    static NoteSwitch capture() { return {}; }
    static NoteSwitch open(OpenedNote opened) { return { std::move(opened) }; }
    bool operator==(const NoteSwitch& other) const = default;
};

// Which note page is open, whether it holds unsaved changes, and the switch waiting for the
// answer to "Discard changes?". Main thread only; views re-read it on `changed`.
class NotesSelection final : public QObject {
    Q_OBJECT

public:
    explicit NotesSelection(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<OpenedNote>& opened() const { return m_opened; }
    bool pageDirty() const { return m_pageDirty; }
    const std::optional<NoteSwitch>& pendingSwitch() const { return m_pendingSwitch; }
    // In the narrow arrangement during a capture: the list rather than the capture.
    bool showingList() const { return m_showingList; }

    // Switches at once, or keeps the switch pending while the open page is dirty.
    void request(const NoteSwitch& target);
    void apply(const NoteSwitch& target);
    // "Discard": the pending switch, if any, is applied.
    void confirmPendingSwitch();
    // "Keep editing", or the question dismissed.
    void clearPendingSwitch();

    // The page's report of unsaved changes.
    void setPageDirty(bool dirty);
    // The page left by itself, or a capture started: nothing is open.
    void close(bool showCapture);
    void setShowingList(bool showing);

Q_SIGNALS:
    void changed();

private:
    std::optional<OpenedNote> m_opened;
    bool m_pageDirty = false;
    std::optional<NoteSwitch> m_pendingSwitch;
    bool m_showingList = false;
};

} // namespace cantomelle
