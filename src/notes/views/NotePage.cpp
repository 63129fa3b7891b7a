/*
 * Shows one note for editing and moves it between the page and the library store. Edits from the
 * title, the thoughts and the transcript go through edit(), which replaces the working copy and
 * calls refresh() to work out the save state, the buttons and the dirty report. Saving and
 * deleting run as coroutines that share m_working, so one starts only when the other is done, and
 * they reach the page afterwards through a QPointer. The tab picker and the stacked content use
 * the same index order, with the summary last when notes AI is given.
 */
#include "notes/views/NotePage.h"

#include "notes/views/DiscardChangesQuestion.h"
#include "notes/views/NoteShareButton.h"
#include "notes/views/NoteTextArea.h"
#include "notes/views/NoteSummaryTab.h"
#include "notes/views/NoteTranscriptView.h"
#include "runtime/ReferenceDate.h"
#include "store/LibraryStore.h"
#include "ui/ConfirmationBox.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/SegmentedPicker.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

QToolButton* symbolButton(const QString& symbol, const QString& name, const QColor& colour, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(Symbols::icon(symbol, 16, colour));
    button->setAccessibleName(name);
    button->setToolTip(name);
    return button;
}

// The guest part is left out for an empty list; guests A and B give " · with A, B" after the start
// time.
QString calendarLine(const NoteEvent& event)
{
    QString line = QStringLiteral("From Calendar · ") + ReferenceDate::format(event.start, QStringLiteral("yMMMdjmm"));
    if (!event.guests.empty())
        line += QStringLiteral(" · with ") + QStringList(event.guests.begin(), event.guests.end()).join(QStringLiteral(", "));
    return line;
}

} // namespace

// Order matters: buildHeader() creates the title field and the picker used below, buildNotesAI()
// adds the third stack page, and after that setTab() and refresh() can run on a complete page.
NotePage::NotePage(LibraryStore& store, const OpenedNote& opened, Clipboard* clipboard, Actions actions, QWidget* parent,
    std::optional<NotesAIPageInputs> notesAI)
    : QWidget(parent), m_store(store), m_clipboard(clipboard), m_actions(std::move(actions)), m_note(opened.note),
      m_original(opened.note), m_isExisting(opened.isExisting), m_tab(initialTab(opened.note)),
      m_notesAI(std::move(notesAI))
{
    setObjectName(QStringLiteral("note.page"));
    setAccessibleName(QStringLiteral("Note"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new HairlineDivider(this));
    m_content = new QStackedWidget(this);
    m_thoughts = new NoteTextArea(QStringLiteral("Your own notes. Type during or after recording."),
        QStringLiteral("note.thoughts"), m_content);
    m_transcript = new NoteTranscriptView(m_content);
    // Positions in the stack are what setTab() selects by: thoughts is 0 and transcript 1, which
    // leaves 2 for the summary.
    m_content->addWidget(m_thoughts);
    m_content->addWidget(m_transcript);
    column->addWidget(m_content, 1);
    if (m_notesAI)
        buildNotesAI(*column);
    connect(m_thoughts, &NoteTextArea::edited, this, [this](const QString& text) {
        SavedNote changed = m_note;
        changed.thoughts = text;
        edit(changed);
    });
    // The view's copy is as of its last `show`: only what it edits is taken from it.
    connect(m_transcript, &NoteTranscriptView::changed, this, [this](const SavedNote& transcript) {
        SavedNote changed = m_note;
        changed.turns = transcript.turns;
        changed.body = transcript.body;
        edit(changed);
    });
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) {
        SavedNote changed = m_note;
        changed.title = text;
        edit(changed);
    });
    // setText() does not emit textEdited, so filling the field is not taken as an edit.
    m_title->setText(m_note.title);
    m_thoughts->show(m_note.thoughts);
    m_transcript->show(m_note);
    setTab(m_tab);
    // This first refresh() also calls dirtyChanged, if set, while the constructor is still
    // running.
    refresh();
}

NotePage::~NotePage() = default;

NotePage::Tab NotePage::initialTab(const SavedNote& note)
{
    // Turns that are present but empty count as none: with no thoughts and a body of "x" such a
    // note still opens on the transcript, through the last line.
    if (note.turns && !note.turns->empty())
        return Tab::transcript;
    if (!note.thoughts.isEmpty())
        return Tab::thoughts;
    return note.body.isEmpty() ? Tab::thoughts : Tab::transcript;
}

QWidget* NotePage::buildHeader()
{
    auto* header = new QWidget(this);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(24, 14, 24, 14);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    m_back = new QToolButton(header);
    m_back->setObjectName(QStringLiteral("note.back"));
    m_back->setAutoRaise(true);
    m_back->setText(QStringLiteral("Notes"));
    m_back->setIcon(Symbols::icon(QStringLiteral("chevron.left"), 14, studioAccent()));
    m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back->setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(studioAccent().name()));
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, &NotePage::goBack);
    top->addWidget(m_back);
    top->addStretch(1);
    m_saveState = plainLabel(QString(), StudioFont::sized(StudioFont::caption), header);
    m_saveState->setObjectName(QStringLiteral("note.save-state"));
    m_saveState->setWordWrap(false);
    setTextColor(m_saveState, studioSecondaryText());
    top->addWidget(m_saveState);
    m_share = new NoteShareButton(m_clipboard, [this] { return m_note.plainText(); }, header);
    connect(m_share, &NoteShareButton::savedAsText, this, [this](bool saved) {
        if (!saved)
            setError(NoteShareButton::saveFailure);
    });
    top->addWidget(m_share);
    m_delete = symbolButton(QStringLiteral("trash"), QStringLiteral("Delete note"), QColor(Qt::red), header);
    m_delete->setObjectName(QStringLiteral("note.delete"));
    connect(m_delete, &QToolButton::clicked, this, &NotePage::confirmDelete);
    top->addWidget(m_delete);
    m_save = new PrimaryButton(QStringLiteral("Save"), false, header);
    m_save->setObjectName(QStringLiteral("note.save"));
    connect(m_save, &QPushButton::clicked, this, &NotePage::save);
    top->addWidget(m_save);
    column->addLayout(top);

    m_title = new QLineEdit(header);
    m_title->setObjectName(QStringLiteral("note.title"));
    m_title->setPlaceholderText(QStringLiteral("Title (optional)"));
    m_title->setAccessibleName(QStringLiteral("Title (optional)"));
    m_title->setFrame(false);
    m_title->setFont(StudioFont::sized(22, QFont::DemiBold));
    column->addWidget(m_title);

    QLabel* event = plainLabel(QString(), StudioFont::sized(StudioFont::caption), header);
    event->setObjectName(QStringLiteral("note.event"));
    event->setWordWrap(false);
    setTextColor(event, studioSecondaryText());
    event->setVisible(m_note.event.has_value());
    if (m_note.event)
        event->setText(calendarLine(*m_note.event));
    column->addWidget(event);

    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(12);
    QStringList tabNames { QStringLiteral("My thoughts"), QStringLiteral("Transcript") };
    if (m_notesAI)
        tabNames << QStringLiteral("Summary");
    m_tabs = new SegmentedPicker(tabNames, header);
    m_tabs->setObjectName(QStringLiteral("note.tabs"));
    m_tabs->setAccessibleName(QStringLiteral("Note tab"));
    m_tabs->onPick = [this](int index) { setTab(index == 0 ? Tab::thoughts : index == 1 ? Tab::transcript : Tab::summary); };
    tabs->addWidget(m_tabs);
    tabs->addStretch(1);
    QLabel* created = plainLabel(ReferenceDate::format(m_note.createdAt, QStringLiteral("MMMdjmm")),
        StudioFont::sized(StudioFont::caption), header);
    created->setWordWrap(false);
    setTextColor(created, studioSecondaryText());
    tabs->addWidget(created);
    column->addLayout(tabs);

    m_error = plainLabel(QString(), StudioFont::sized(StudioFont::callout), header);
    m_error->setObjectName(QStringLiteral("note.error"));
    setTextColor(m_error, QColor(Qt::red));
    m_error->hide();
    column->addWidget(m_error);
    return header;
}

void NotePage::setShowsBack(bool shows)
{
    m_back->setVisible(shows);
}

void NotePage::setTab(Tab tab)
{
    // Without notes AI the stack has no page 2, so a request for the summary lands on thoughts.
    if (tab == Tab::summary && !m_summaryTab)
        tab = Tab::thoughts;
    m_tab = tab;
    const int index = tab == Tab::thoughts ? 0 : tab == Tab::transcript ? 1 : 2;
    m_tabs->select(index);
    m_content->setCurrentIndex(index);
}

QString NotePage::saveState() const
{
    // A new note opened with text is not dirty until edited, so it reads "Save when you’re ready".
    if (dirty())
        return QStringLiteral("Unsaved changes");
    return m_isExisting ? QStringLiteral("Saved on this computer") : QStringLiteral("Save when you’re ready");
}

std::optional<QString> NotePage::error() const
{
    if (m_error->isHidden())
        return std::nullopt;
    return m_error->text();
}

// Takes a whole note, so callers copy m_note and change just their own fields; m_original stays as
// it was, which is what makes the page dirty. The editors are not refilled, as they already show
// the text.
void NotePage::edit(const SavedNote& note)
{
    m_note = note;
    if (m_summaryTab)
        m_summaryTab->setNote(m_note);
    refresh();
}

void NotePage::refresh()
{
    const bool blank = m_note.isBlank();
    m_saveState->setText(saveState());
    m_share->setEnabled(!blank);
    m_delete->setVisible(m_isExisting);
    // Unlike an existing note, a new one with content can be saved without a change. A blank note
    // leaves the button disabled in both cases.
    m_save->setEnabled(!m_working && !blank && !(m_isExisting && !dirty()));
    // m_reportedDirty starts empty, which differs from both true and false, so the first call
    // always reports. After that, typing ten letters into a clean page reports true once.
    if (m_reportedDirty != dirty()) {
        m_reportedDirty = dirty();
        if (m_actions.dirtyChanged)
            m_actions.dirtyChanged(dirty());
    }
}

void NotePage::setError(std::optional<QString> error)
{
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

// The page does not close itself; it hands over to close, which must be set because, unlike
// dirtyChanged, it is called without a check.
void NotePage::goBack()
{
    if (!dirty()) {
        m_actions.close();
        return;
    }
    m_question = askToDiscardChanges(this, changesSinceLastSaveLost, [self = QPointer(this)] {
        if (self)
            self->m_actions.close();
    });
}

void NotePage::save()
{
    if (m_working)
        return;
    // Set before refresh() so Save is disabled at once; the blank and unchanged cases are held
    // back by the button, not by this method.
    m_working = true;
    refresh();
    // The coroutine gets its own copy of the note, so typing during the write does not alter what
    // is written.
    m_write = spawn([self = QPointer(this), &store = m_store, note = m_note] { return runSave(self, store, note); });
}

QCoro::Task<void> NotePage::runSave(QPointer<NotePage> self, LibraryStore& store, SavedNote note)
{
    bool saved = true;
    try {
        co_await store.saveNote(note);
    } catch (const std::exception&) {
        saved = false;
    }
    if (!self)
        co_return;
    self->m_working = false;
    if (!saved) {
        self->setError(saveFailure);
        self->refresh();
        co_return;
    }
    const auto& notes = store.data().notes;
    const auto stored = std::find_if(notes.begin(), notes.end(), [&](const SavedNote& n) { return n.id == note.id; });
    // Takes the note as the store now holds it, or the one sent if the id is not there.
    const SavedNote copy = stored == notes.end() ? note : *stored;
    // Edits typed while the write ran stay on the page as unsaved changes.
    const bool editedMeanwhile = !(self->m_note == note);
    // If the body "ab" was sent and now reads "abc", the baseline becomes the stored "ab" while
    // m_note keeps "abc", so the page stays dirty and Save comes back. With no typing both become
    // the stored copy and the page is clean.
    self->m_original = copy;
    if (!editedMeanwhile) {
        self->m_note = copy;
        self->m_title->setText(copy.title);
        self->m_thoughts->show(copy.thoughts);
        self->m_transcript->show(copy);
    }
    // From here on Delete is shown, and Save needs a change.
    self->m_isExisting = true;
    self->setError(std::nullopt);
    self->refresh();
}

void NotePage::confirmDelete()
{
    // Nothing is removed until Delete is chosen; the other choice has an empty handler.
    m_question = openConfirmation(this, QStringLiteral("Delete this note?"),
        QStringLiteral("This removes the saved note from this computer. Exported copies stay where you saved them."),
        QStringLiteral("Delete"),
        [self = QPointer(this)] {
            if (self)
                self->deleteFromLibrary();
        },
        QStringLiteral("Keep note"), [] { });
}

void NotePage::deleteFromLibrary()
{
    // refresh() disables Save while m_working is set but not Delete, so this check is what stops a
    // second delete or one during a save.
    if (m_working)
        return;
    m_working = true;
    refresh();
    m_write = spawn([self = QPointer(this), &store = m_store, id = m_note.id] { return runDelete(self, store, id); });
}

QCoro::Task<void> NotePage::runDelete(QPointer<NotePage> self, LibraryStore& store, QUuid id)
{
    bool deleted = true;
    try {
        co_await store.deleteNote(id);
    } catch (const std::exception&) {
        deleted = false;
    }
    if (!self)
        co_return;
    self->m_working = false;
    if (!deleted) {
        self->setError(deleteFailure);
        self->refresh();
        co_return;
    }
    // Closes directly rather than through goBack(), so unsaved edits to the deleted note raise no
    // question.
    self->m_actions.close();
}

} // namespace cantomelle
