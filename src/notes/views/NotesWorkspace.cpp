/*
 * Builds the notes page and keeps it in step with three sources: the selection, the store and the
 * capture in progress. Requests to open, create or close a note go through m_selection, whose
 * changed signal runs followSelection(); that replaces the page if needed, updates the sidebar
 * highlight, places the pieces and asks about a switch still pending. Placement has two halves:
 * wantedArrangement() describes the layout from the current state, and arrange() moves widgets
 * only where that description differs from the last one placed. Store changes and resizes enter at
 * arrange() without touching the open page.
 */
#include "notes/views/NotesWorkspace.h"

#include "notes/ai/NotesAIConsentModel.h"
#include "notes/views/LibraryAskPanel.h"
#include "notes/views/NotesAIConsentSheet.h"

#include "notes/views/DiscardChangesQuestion.h"
#include "notes/views/NotePage.h"
#include "notes/views/NotesSidebar.h"
#include "runtime/Clock.h"
#include "store/LibraryStore.h"
#include "ui/HairlineDivider.h"
#include "ui/LoadingState.h"
#include "ui/PlainLabel.h"
#include "ui/SegmentedPicker.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

SavedNote blankNote()
{
    // One clock reading serves both times, so a blank note starts with createdAt equal to
    // updatedAt.
    const double now = clock().date();
    SavedNote note;
    note.id = QUuid::createUuid();
    note.createdAt = now;
    note.updatedAt = now;
    return note;
}

} // namespace

NotesWorkspace::NotesWorkspace(LibraryStore& store, QWidget* capture, Clipboard* clipboard, QWidget* parent)
    : QWidget(parent), m_store(store), m_clipboard(clipboard),
      m_sidebar(new NotesSidebar(store,
          NotesSidebar::Actions {
              .newNote = [this] { newNote(); },
              .showCapture = [this] { m_selection.request(NoteSwitch::capture()); },
              .openNote = [this](const QUuid& id) { openNote(id); },
              .openScratchpad = [this] { openScratchpad(); },
          },
          this)),
      m_capture(capture)
{
    setObjectName(QStringLiteral("notes.workspace"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebarColumn = new QWidget(this);
    m_sidebarColumn->setFixedWidth(sidebarWidth);
    auto* sidebarLayout = new QVBoxLayout(m_sidebarColumn);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_sidebarColumn);
    m_columnDivider = new HairlineDivider(this, Qt::Vertical);
    row->addWidget(m_columnDivider);
    auto* detail = new QWidget(this);
    detail->setAccessibleName(QStringLiteral("Note"));
    m_detail = new QVBoxLayout(detail);
    m_detail->setContentsMargins(0, 0, 0, 0);
    m_detail->setSpacing(0);
    row->addWidget(detail, 1);
    // The detail column becomes the Qt parent of the capture pane and destroys it along with
    // itself. A null pane is accepted: wantedArrangement() leaves it out.
    if (m_capture)
        m_capture->setParent(detail);
    m_captureDivider = new HairlineDivider(detail);
    m_emptyPanel = buildEmptyPanel();
    m_switchRow = new QWidget(detail);
    auto* switchRow = new QHBoxLayout(m_switchRow);
    switchRow->setContentsMargins(24, 10, 24, 10);
    // The labels start blank because they depend on the capture's state and the note count;
    // arrange() fills them in whenever the switch is about to be shown.
    m_switch = new SegmentedPicker({ QString(), QString() }, m_switchRow);
    switchRow->addWidget(m_switch);
    switchRow->addStretch(1);
    m_switch->setObjectName(QStringLiteral("notes.narrow-switch"));
    m_switch->setAccessibleName(QStringLiteral("Show"));
    // Segment 1 is the list and segment 0 the capture, the same mapping arrange() uses when it
    // selects a segment.
    m_switch->onPick = [this](int index) { m_selection.setShowingList(index == 1); };

    connect(&m_selection, &NotesSelection::changed, this, &NotesWorkspace::followSelection);
    // arrange() is needed here even if no piece moves, because the switch label carries the number
    // of notes. The waiting flag is cleared before the scratchpad opens, so one early request
    // leads to one opening and later store changes do not repeat it.
    connect(&m_store, &LibraryStore::changed, this, [this] {
        m_sidebar->refresh();
        refreshEmptyDetail();
        arrange();
        if (m_scratchpadAwaitsLoad && m_store.loaded()) {
            m_scratchpadAwaitsLoad = false;
            openScratchpad();
        }
    });
    // Nothing has been placed yet, so this first call fills the layout. It has to come after all
    // the pieces are built, since arrange() uses them.
    followSelection();
}

NotesWorkspace::~NotesWorkspace() = default;

QWidget* NotesWorkspace::buildEmptyPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("notes.empty-detail"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(8);
    column->addStretch(1);
    auto* symbol = new QLabel(panel);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("note.text"), 32, studioSecondaryText(), devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignHCenter);
    column->addWidget(symbol);
    m_emptyTitle = plainLabel(QString(), StudioFont::sized(StudioFont::title3, QFont::DemiBold), panel);
    m_emptyTitle->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_emptyTitle);
    m_emptyDescription = plainLabel(QString(), StudioFont::sized(StudioFont::callout), panel);
    m_emptyDescription->setAlignment(Qt::AlignHCenter);
    setTextColor(m_emptyDescription, studioSecondaryText());
    column->addWidget(m_emptyDescription);
    column->addStretch(1);
    // Both labels exist by now; called any earlier, the refresh would return at its null check and
    // leave the panel without text.
    refreshEmptyDetail();
    return panel;
}

void NotesWorkspace::refreshEmptyDetail()
{
    if (!m_emptyTitle)
        return;
    // Until the store has loaded, an empty list says nothing about whether notes exist, so the
    // loading text comes before either of the other two.
    if (!m_store.loaded()) {
        m_emptyTitle->setText(LoadingState::title);
        m_emptyDescription->clear();
        return;
    }
    const bool any = !m_store.data().notes.empty();
    m_emptyTitle->setText(any ? QStringLiteral("Pick a note") : QStringLiteral("No saved notes yet"));
    m_emptyDescription->setText(any ? QStringLiteral("Choose a note on the left, or record a new one above.")
                                    : QStringLiteral("Record, import or type a note. Saved notes appear on the left."));
}

void NotesWorkspace::setInProgress(const std::optional<NotesCapture>& capture)
{
    // m_inProgress takes the new value before the selection is touched, because closing the page
    // can lead back into arrange(), which reads it. The old value is kept only for the comparison
    // below.
    const std::optional<NotesCapture> before = std::exchange(m_inProgress, capture);
    m_sidebar->setCapture(capture);
    // A capture counts as new when there was none before or its title differs. If the title stays
    // the same and only the state changes, the user stays where they are and arrange() just
    // updates the switch label. A dirty page also stays open.
    const bool moves = capture && !(before && before->title == capture->title) && !m_selection.pageDirty();
    if (moves)
        m_selection.close(true);
    else
        arrange();
}

void NotesWorkspace::newNote()
{
    // The first id names this opening and is separate from the id of the note itself. The false
    // marks the note as not existing yet, so followSelection() highlights no row for it.
    m_selection.request(NoteSwitch::open(OpenedNote { QUuid::createUuid(), blankNote(), false }));
}

void NotesWorkspace::openScratchpad()
{
    if (m_scratchpad)
        return;
    // Opened empty during the launch's read, a save would replace the stored text.
    if (!m_store.loaded()) {
        // The request is remembered, and the store's changed handler repeats it once the library
        // has loaded.
        m_scratchpadAwaitsLoad = true;
        return;
    }
    SavedNote scratch = blankNote();
    scratch.title = QStringLiteral("Scratchpad");
    scratch.body = m_store.data().scratchpad;
    const NoteEditorDialog::Mode mode { .isExisting = !scratch.body.isEmpty(), .isScratchpad = true };
    // Only the body is handed to the store; the title exists for the editor alone. The callback
    // holds the store through a QPointer because a save may be asked for after the store is gone,
    // and then it throws instead of reaching through a dangling pointer.
    m_scratchpad = new NoteEditorDialog(std::move(scratch), mode,
        [store = QPointer(&m_store)](SavedNote note) -> QCoro::Task<void> {
            if (!store)
                throw std::runtime_error("the library is gone");
            return store->saveScratchpad(note.body);
        },
        m_clipboard, this);
    m_scratchpad->open();
}

// Looks the note up in the store's current data, so an id that has since disappeared does nothing.
// Each call makes a fresh opening id, so a repeated request for the same note counts as a new
// opening.
void NotesWorkspace::openNote(const QUuid& id)
{
    const auto& notes = m_store.data().notes;
    const auto found = std::find_if(notes.begin(), notes.end(), [&](const SavedNote& note) { return note.id == id; });
    if (found != notes.end())
        m_selection.request(NoteSwitch::open(OpenedNote { QUuid::createUuid(), *found, true }));
}

void NotesWorkspace::followSelection()
{
    const std::optional<OpenedNote>& opened = m_selection.opened();
    const std::optional<QUuid> openedId = opened ? std::optional(opened->id) : std::nullopt;
    // Opening ids are compared, not note ids. A change that leaves the same opening in place, such
    // as a pending switch or a flip between capture and list, therefore keeps the page and the
    // text being typed in it.
    if (openedId != m_pageId) {
        // The last arrangement holds raw widget pointers. A new page could be allocated at the
        // address of the deleted one and compare equal, and arrange() would then never place it;
        // forgetting the arrangement forces a full placement.
        m_arranged.reset();
        delete m_page;
        m_page = nullptr;
        m_pageId = openedId;
        if (opened) {
            m_page = new NotePage(m_store, *opened, m_clipboard,
                NotePage::Actions {
                    .close = [this] { m_selection.close(false); },
                    .dirtyChanged = [this](bool dirty) { m_selection.setPageDirty(dirty); },
                },
                this, m_notesAI);
        }
    }
    // Only a note that already exists has a row to highlight. The second argument is true when
    // nothing is open, which is when the detail column belongs to the capture and the empty state.
    m_sidebar->setHighlight(opened && opened->isExisting ? std::optional(opened->note.id) : std::nullopt, !opened);
    arrange();
    askAboutPendingSwitch();
}

void NotesWorkspace::setNotesAI(NotesAIPageInputs inputs)
{
    m_notesAI = std::move(inputs);
    // Without an access callback the state counts as signed out until setNotesAIAccess() says
    // otherwise.
    m_notesAIAccess = m_notesAI->access ? m_notesAI->access() : NotesAIAccess::signedOut;
    m_sidebar->offerAsk([this] { toggleAskPanel(); });
    if (m_notesAI->consent)
        connect(m_notesAI->consent.get(), &NotesAIConsentModel::changed, this, &NotesWorkspace::presentConsent);
}

void NotesWorkspace::setNotesAIAccess(NotesAIAccess access)
{
    // Stored as well as passed on, because an Ask panel created later takes its starting access
    // from this member.
    m_notesAIAccess = access;
    if (m_page)
        m_page->setNotesAIAccess(access);
    if (LibraryAskPanel* panel = askPanel())
        panel->setAccess(access);
}

LibraryAskPanel* NotesWorkspace::askPanel() const
{
    // The sidebar holds the panel, so it is looked up there each time instead of being tracked in
    // a second pointer. The cast gives null when there is no panel.
    return qobject_cast<LibraryAskPanel*>(m_sidebar->askPanel());
}

// Closes the panel if one is shown, otherwise creates one. The panel receives a function that
// reads the notes from the store when called, so its questions see the notes of that moment and
// not those from when it was opened.
void NotesWorkspace::toggleAskPanel()
{
    if (askPanel() || !m_notesAI) {
        m_sidebar->setAskPanel(nullptr);
        return;
    }
    // A new panel, with an empty thread, each time it is shown.
    auto* panel = new LibraryAskPanel(m_notesAI->client, m_notesAI->consent, m_notesAI->locale,
        [store = &m_store] { return store->data().notes; }, m_notesAIAccess,
        [self = QPointer(this)](const QUuid& id) {
            // The QPointer covers a callback that arrives after the workspace has been destroyed.
            if (self)
                self->openNote(id);
        });
    if (m_notesAI->openAccount)
        connect(panel, &LibraryAskPanel::openAccount, this, m_notesAI->openAccount);
    m_sidebar->setAskPanel(panel);
}

void NotesWorkspace::presentConsent()
{
    // Connected only after m_notesAI and its consent model are set, which is why neither is
    // checked here. A request that arrives while the page is hidden opens no sheet; the model's
    // next change tries again.
    if (m_consentSheet || !m_notesAI->consent->request() || !isVisible())
        return;
    m_consentSheet = new NotesAIConsentSheet(m_notesAI->consent, this);
    // Deleting the finished sheet clears the QPointer, which lets a later request open a new one.
    connect(m_consentSheet, &QDialog::finished, m_consentSheet, &QObject::deleteLater);
    m_consentSheet->open();
}

void NotesWorkspace::askAboutPendingSwitch()
{
    // followSelection() runs on every selection change, so the switch may still be pending while
    // its question is on screen; the second test prevents a duplicate.
    if (!m_selection.pendingSwitch() || question())
        return;
    m_question = askToDiscardChanges(this, QStringLiteral("Changes to the open note since its last save will be lost."),
        [self = QPointer(this)] {
            if (self)
                self->m_selection.confirmPendingSwitch();
        },
        [self = QPointer(this)] {
            if (self)
                self->m_selection.clearPendingSwitch();
        });
}

void NotesWorkspace::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only crossing the threshold matters. Going from 759 to 760 rearranges, while going from 900
    // to 800 leaves everything in place.
    if ((event->size().width() >= wideThreshold) != m_wide)
        arrange();
}

// Changes nothing itself, so arrange() can compare its answer with the last one. The sidebar
// appears among the detail pieces only when narrow; when wide it has its own column.
NotesWorkspace::Arrangement NotesWorkspace::wantedArrangement() const
{
    Arrangement wanted { width() >= wideThreshold, {} };
    const auto add = [&wanted](QWidget* piece, int stretch) {
        if (piece)
            wanted.detail.emplace_back(piece, stretch);
    };
    // An open page takes the whole detail column at either width. When narrow this leaves the list
    // out, which is why arrange() turns on the page's back control.
    if (m_page) {
        add(m_page, 1);
    } else if (wanted.wide) {
        // A running capture fills the column. An idle one gets stretch 0 and leaves the remaining
        // height to the empty panel.
        add(m_capture, m_inProgress ? 1 : 0);
        if (!m_inProgress) {
            add(m_captureDivider, 0);
            add(m_emptyPanel, 1);
        }
    } else if (m_inProgress) {
        add(m_switchRow, 0);
        add(m_captureDivider, 0);
        // The cast gives both branches the common type QWidget*, and a null capture is dropped by
        // add().
        add(m_selection.showingList() ? static_cast<QWidget*>(m_sidebar) : m_capture.data(), 1);
    } else {
        add(m_capture, 0);
        add(m_captureDivider, 0);
        add(m_sidebar, 1);
    }
    return wanted;
}

void NotesWorkspace::arrange()
{
    const Arrangement wanted = wantedArrangement();
    m_wide = wanted.wide;
    if (m_page)
        m_page->setShowsBack(!m_wide);
    // Done before the early return below, because the state label and the count can change while
    // the pieces stay put. With 12 notes the second segment reads "All notes (12)".
    if (!m_page && !m_wide && m_inProgress) {
        m_switch->setLabels({ NotesCapture::label(m_inProgress->state),
            QStringLiteral("All notes (%1)").arg(m_store.data().notes.size()) });
        m_switch->select(m_selection.showingList() ? 1 : 0);
    }
    // Pieces already in place stay there: hiding or moving one takes the focus from the field
    // being typed in.
    if (m_arranged == wanted)
        return;
    m_arranged = wanted;
    // The items go; their widgets stay, to be placed again below.
    while (m_detail->count() > 0)
        delete m_detail->takeAt(0);
    // Every piece is hidden first and the wanted ones are shown again, so a piece that dropped out
    // of the arrangement does not linger over the others.
    for (QWidget* piece : { static_cast<QWidget*>(m_sidebar), m_capture.data(), static_cast<QWidget*>(m_captureDivider),
             m_emptyPanel, m_switchRow, static_cast<QWidget*>(m_page) }) {
        if (piece)
            piece->hide();
    }
    m_sidebarColumn->setVisible(m_wide);
    m_columnDivider->setVisible(m_wide);
    if (m_wide) {
        m_sidebar->setParent(m_sidebarColumn);
        m_sidebarColumn->layout()->addWidget(m_sidebar);
        m_sidebar->show();
    }
    QWidget* detail = m_detail->parentWidget();
    // Pieces can arrive from another parent: the sidebar from its column, a new page from the
    // workspace. setParent() leaves a widget hidden, so show() has to come after it.
    for (const auto& [piece, stretch] : wanted.detail) {
        piece->setParent(detail);
        m_detail->addWidget(piece, stretch);
        piece->show();
    }
}

} // namespace cantomelle
