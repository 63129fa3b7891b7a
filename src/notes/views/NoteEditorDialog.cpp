/*
 * Edits a copy of one note in a modal window and passes it to the caller's save function. Typing
 * goes into the working copy, and refresh() then compares it with the untouched original to set
 * the save state text and enable the buttons. Saving runs as a coroutine on its own copies:
 * success closes the dialog, failure shows a message and leaves the draft in place. Leaving goes
 * through reject(), which asks first when the copy differs.
 */
#include "notes/views/NoteEditorDialog.h"

#include "notes/views/DiscardChangesQuestion.h"
#include "notes/views/NoteShareButton.h"
#include "notes/views/NoteTextArea.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

// The member order in the class matters here: m_note is declared before m_original, so it is
// copied from the parameter before that is moved away. With the declarations swapped, the working
// copy would be filled from a moved-from note.
NoteEditorDialog::NoteEditorDialog(SavedNote note, Mode mode, Save save, Clipboard* clipboard, QWidget* parent)
    : QDialog(parent), m_note(note), m_original(std::move(note)), m_mode(mode), m_saveNote(std::move(save))
{
    setObjectName(QStringLiteral("notes.editor"));
    setWindowTitle(mode.isScratchpad ? QStringLiteral("Scratchpad")
                                     : (mode.isExisting ? QStringLiteral("Edit note") : QStringLiteral("New note")));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(500, 360);
    // A window of its own: it takes the colours of the window it belongs to.
    if (parent)
        setPalette(parent->window()->palette());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto* toolbar = new QHBoxLayout;
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("notes.cancel"));
    // Push buttons in a dialog are auto-default unless told otherwise, so without this Return in
    // the title field could press Cancel.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &NoteEditorDialog::reject);
    toolbar->addWidget(m_cancel);
    toolbar->addStretch(1);
    toolbar->addWidget(plainLabel(windowTitle(), StudioFont::sized(StudioFont::headline, QFont::DemiBold), this));
    toolbar->addStretch(1);
    m_save = new PrimaryButton(QStringLiteral("Save"), false, this);
    m_save->setObjectName(QStringLiteral("notes.save"));
    connect(m_save, &QPushButton::clicked, this, &NoteEditorDialog::trySave);
    toolbar->addWidget(m_save);
    column->addLayout(toolbar);

    if (!mode.isScratchpad) {
        m_title = new QLineEdit(m_note.title, this);
        m_title->setObjectName(QStringLiteral("notes.title"));
        m_title->setPlaceholderText(QStringLiteral("Title (optional)"));
        m_title->setFrame(false);
        m_title->setFont(StudioFont::sized(17, QFont::DemiBold));
        connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_note.title = text;
            refresh();
        });
        column->addWidget(m_title);
        column->addWidget(new HairlineDivider(this));
    }
    m_body = new NoteTextArea(QString(), QStringLiteral("notes.body"), this, 0);
    m_body->setFont(StudioFont::sized(StudioFont::title3));
    m_body->show(m_note.body);
    // Writing goes on where the text ends.
    m_body->moveCursor(QTextCursor::End);
    connect(m_body, &NoteTextArea::edited, this, [this](const QString& text) {
        m_note.body = text;
        refresh();
    });
    column->addWidget(m_body, 1);
    m_error = plainLabel(QString(), StudioFont::sized(StudioFont::callout), this);
    m_error->setObjectName(QStringLiteral("notes.error"));
    setTextColor(m_error, QColor(Qt::red));
    m_error->hide();
    column->addWidget(m_error);

    auto* bottom = new QHBoxLayout;
    m_saveState = plainLabel(QString(), StudioFont::sized(StudioFont::caption), this);
    m_saveState->setWordWrap(false);
    setTextColor(m_saveState, studioSecondaryText());
    bottom->addWidget(m_saveState);
    bottom->addStretch(1);
    m_share = new NoteShareButton(clipboard, [this] { return m_note.plainText(); }, this);
    connect(m_share, &NoteShareButton::savedAsText, this, [this](bool saved) {
        if (!saved)
            showError(NoteShareButton::saveFailure);
    });
    bottom->addWidget(m_share);
    column->addLayout(bottom);
    refresh();
}

QString NoteEditorDialog::saveState() const
{
    if (dirty())
        return QStringLiteral("Unsaved changes");
    return m_mode.isExisting ? QStringLiteral("Saved on this device") : QStringLiteral("Save when you’re ready");
}

std::optional<QString> NoteEditorDialog::error() const
{
    // isHidden() reports the explicit hide, while isVisible() would also be false whenever the
    // dialog itself is not on screen.
    if (m_error->isHidden())
        return std::nullopt;
    return m_error->text();
}

void NoteEditorDialog::showError(const QString& error)
{
    m_error->setText(error);
    m_error->show();
}

void NoteEditorDialog::refresh()
{
    const bool blank = m_note.isBlank();
    m_saveState->setText(saveState());
    m_share->setEnabled(!blank);
    // Save needs no write under way, some content unless this is the scratchpad, and a change if
    // the note already exists. An existing scratchpad that was emptied is blank but dirty, so it
    // can be saved; a new note given with text can be saved unchanged.
    m_save->setEnabled(!m_saving && !(!m_mode.isScratchpad && blank) && !(m_mode.isExisting && !dirty()));
}

void NoteEditorDialog::reject()
{
    if (!dirty()) {
        QDialog::reject();
        return;
    }
    // A second Escape while the question is open must not stack another box.
    if (question())
        return;
    m_question = askToDiscardChanges(this, changesSinceLastSaveLost, [self = QPointer(this)] {
        // Calls the base version directly: the copy is still dirty, so the override would ask
        // again.
        if (self)
            self->QDialog::reject();
    });
}

void NoteEditorDialog::trySave()
{
    if (m_saving)
        return;
    m_saving = true;
    refresh();
    m_write = spawn([self = QPointer(this), save = m_saveNote, note = m_note] { return runSave(self, save, note); });
}

// Static with by-value parameters, so the coroutine frame owns the callback and the note and needs
// nothing from the dialog while the write runs.
QCoro::Task<void> NoteEditorDialog::runSave(QPointer<NoteEditorDialog> self, Save save, SavedNote note)
{
    bool saved = true;
    try {
        QCoro::Task<void> saving = save(note);
        co_await saving;
    } catch (const std::exception&) {
        saved = false;
    }
    // The dialog may be gone after the wait, so nothing of it is touched before this check.
    if (!self)
        co_return;
    self->m_saving = false;
    if (saved) {
        // accept() does not pass through reject(), so no question appears although the copy may
        // still differ from m_original, which stays as first given.
        self->accept();
        co_return;
    }
    self->showError(saveFailure);
    self->refresh();
}

} // namespace cantomelle
