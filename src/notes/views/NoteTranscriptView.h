#pragma once

#include "notes/views/SpeakerRenameDialog.h"
#include "store/SavedNote.h"

#include <QPointer>
#include <QStackedWidget>

class QScrollArea;

namespace cantomelle {

class LazyRowStack;
class NoteTextArea;

// The Transcript tab: the note's turns with each speaker's name and start time, a named
// speaker renamed throughout the note from its sheet; a note without turns gets an editor
// for its transcript text instead. It edits the page's working copy through `changed`.
class NoteTranscriptView final : public QStackedWidget {
    Q_OBJECT

public:
    static inline const QString bestGuessNotice = QStringLiteral(
        "Speaker names are a best guess made on this computer from the voices. Tap a name to fix it.");
    static inline const QString audioNotice = QStringLiteral("Audio was not saved. Only this text is kept.");

    explicit NoteTranscriptView(QWidget* parent = nullptr);

    // The working copy to show; re-built only when its turns or body changed.
    void show(const SavedNote& note);
    // Opens the rename sheet for the speaker stored as `name`.
    void openRename(const QString& name);
    SpeakerRenameDialog* renameSheet() const { return m_sheet; }
    LazyRowStack& turnRows() const { return *m_rows; }
    NoteTextArea& bodyEditor() const { return *m_body; }

Q_SIGNALS:
    // After a rename or an edit of the typed transcript: the note as last shown with its new
    // turns and body (only those two are the view's to change).
    void changed(const SavedNote& note);

private:
    QWidget* turnRow(int index, QWidget* parent);

    SavedNote m_note;
    QScrollArea* m_scroll;
    LazyRowStack* m_rows;
    QWidget* m_bestGuess;
    NoteTextArea* m_body;
    QPointer<SpeakerRenameDialog> m_sheet;
};

} // namespace cantomelle
