/*
 * Shows one dictation on a page whose reading and editing columns take turns, and lets the user
 * copy, correct or remove it. Whether m_draft holds a value decides which column shows; handlers
 * change the state fields and then call refresh, which sets the controls from them. The
 * constructor builds header and body before placeOriginal and refresh, since both use the widgets
 * made there. Saving runs as a detached coroutine that may outlast the page and reports through
 * saved or saveFailed. After construction m_view changes only in setView, so a click on the
 * original's toggle merely asks the host.
 */
#include "history/WorkspaceTranscript.h"

#include "cleanup/CleanupOutcome.h"
#include "history/HistoryRemovalButton.h"
#include "history/TranscriptOriginalPanel.h"
#include "history/TranscriptResultBanner.h"
#include "history/TranscriptText.h"
#include "runtime/ReferenceDate.h"
#include "store/LibraryStore.h"
#include "store/LibraryStoreError.h"
#include "runtime/TaskHandle.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

const QColor kOrange(255, 159, 10);
const QColor kGreen(48, 209, 88);

QPushButton* borderedButton(const QString& title, const QString& symbol, const QString& id, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(id);
    // An empty symbol, as Cancel passes, leaves the button without an icon.
    if (!symbol.isEmpty())
        button->setIcon(Symbols::icon(symbol, 13, parent->palette().color(QPalette::ButtonText)));
    return button;
}

QScrollArea* scrollArea(QWidget* content, const QString& id, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(id);
    area->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long text has to wrap: there is no horizontal
    // bar to reach what sticks out.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    // Runs after setWidget, which turns the content's background fill on; set earlier, this would
    // be undone.
    content->setAutoFillBackground(false);
    return area;
}

// The reading and editing columns stay at most `width` wide, at the leading edge.
QWidget* limitedColumn(QWidget* parent, QVBoxLayout*& column)
{
    // Returns the outer holder and hands the inner column's layout back through `column`, so
    // callers fill the inner widget. refresh later finds that same layout by searching the holder
    // for a QVBoxLayout.
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(28, 20, 28, 20);
    auto* inner = new QWidget(holder);
    inner->setMaximumWidth(WorkspaceTranscript::readingWidth);
    column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // The inner widget has all the stretch and takes the width first; what it may not use goes to
    // the empty stretch after it. A holder 1000 wide leaves 944 inside its margins: 680 for the
    // column and 264 blank.
    row->addWidget(inner, 1);
    row->addStretch(0);
    return holder;
}

} // namespace

QString WorkspaceTranscript::cleanupLabel(const CaptureResult& row)
{
    if (!row.cleanupState)
        return QStringLiteral("Imported");
    return CleanupOutcome { .text = row.text.toString(), .state = *row.cleanupState }.historyLabel();
}

WorkspaceTranscript::WorkspaceTranscript(CaptureResult row, TranscriptServices services, TranscriptView view, QWidget* parent)
    : QWidget(parent), m_row(std::move(row)), m_services(std::move(services)), m_view(view)
{
    setObjectName(QStringLiteral("workspace-transcript"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader(layout);
    buildBody(layout);
    // Whether editing is offered depends on the store being loaded and on its history, so a change
    // there re-evaluates the controls. The row is not read again here; it comes in through setRow.
    connect(&m_services.store, &LibraryStore::changed, this, &WorkspaceTranscript::refresh);
    // m_placed is still empty, so this first call sets the dividers and the side column even when
    // the original is hidden.
    placeOriginal();
    refresh();
}

// The wake callbacks check a QPointer themselves; cancelling here spares the clock wakes that have
// nothing left to do.
WorkspaceTranscript::~WorkspaceTranscript()
{
    for (const std::optional<Clock::WakeId>& wake : { m_copiedWake, m_badgeWake }) {
        if (wake)
            clock().cancelWake(*wake);
    }
}

void WorkspaceTranscript::buildHeader(QVBoxLayout* layout)
{
    auto* header = new QHBoxLayout;
    header->setContentsMargins(28, 16, 28, 8);
    header->setSpacing(10);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(capsHeading(finalTitle, studioAccent(), this));
    QLabel* date = plainLabel(
        ReferenceDate::format(m_row.createdAt, QStringLiteral("MMMdjmm")), StudioFont::sized(StudioFont::callout), this);
    date->setObjectName(QStringLiteral("transcript-date"));
    setTextColor(date, studioSecondaryText());
    titles->addWidget(date);
    header->addLayout(titles);
    header->addStretch();

    m_original = new QToolButton(this);
    m_original->setObjectName(QStringLiteral("transcript-original"));
    m_original->setText(originalTitle);
    m_original->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_original->setAutoRaise(true);
    m_original->setFocusPolicy(Qt::StrongFocus);
    // m_view keeps its value until the host answers with setView, so the click alone does not
    // change the page.
    connect(m_original, &QToolButton::clicked, this, [this] { Q_EMIT originalVisibleRequested(!m_view.originalVisible); });
    header->addWidget(m_original);

    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("edit-saved"));
    m_badge->setText(savedTitle);
    setTextColor(m_badge, kGreen);
    m_badge->setAccessibleName(savedTitle);
    header->addWidget(m_badge);
    m_fix = borderedButton(fixTitle, QStringLiteral("pencil"), QStringLiteral("edit-dictation"), this);
    m_fix->setToolTip(fixHelp);
    connect(m_fix, &QPushButton::clicked, this, &WorkspaceTranscript::beginFix);
    header->addWidget(m_fix);
    m_copy = borderedButton(copyTitle, QStringLiteral("doc.on.doc"), QStringLiteral("copy-final"), this);
    connect(m_copy, &QPushButton::clicked, this, &WorkspaceTranscript::copyFinal);
    header->addWidget(m_copy);
    m_cancel = borderedButton(cancelTitle, QString(), QStringLiteral("edit-cancel"), this);
    connect(m_cancel, &QPushButton::clicked, this, &WorkspaceTranscript::cancelFix);
    header->addWidget(m_cancel);
    m_save = new PrimaryButton(saveTitle, false, this);
    m_save->setObjectName(QStringLiteral("edit-save"));
    m_save->setToolTip(saveHelp);
    connect(m_save, &QPushButton::clicked, this, &WorkspaceTranscript::saveFix);
    header->addWidget(m_save);

    // The removal button lives in the actions menu; the menu's item presses it.
    m_removal = new HistoryRemovalButton(m_services.store, m_services.recorder, m_row.id, m_services.removed, this);
    m_removal->hide();
    m_actions = new QToolButton(this);
    m_actions->setObjectName(QStringLiteral("transcript-actions"));
    m_actions->setIcon(Symbols::icon(QStringLiteral("ellipsis"), 14, studioSecondaryText()));
    m_actions->setAccessibleName(actionsLabel);
    m_actions->setToolTip(actionsLabel);
    m_actions->setAutoRaise(true);
    m_actions->setPopupMode(QToolButton::InstantPopup);
    m_actions->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(m_actions);
    QAction* remove = menu->addAction(m_removal->text());
    remove->setObjectName(m_removal->objectName());
    connect(remove, &QAction::triggered, m_removal, &QPushButton::click);
    // The item does not follow the button's enabled state, so it is copied each time the menu
    // opens. Clicking a disabled button does nothing, and a stale item would look usable without
    // acting.
    connect(menu, &QMenu::aboutToShow, this, [this, remove] { remove->setEnabled(m_removal->isEnabled()); });
    m_actions->setMenu(menu);
    header->addWidget(m_actions);
    layout->addLayout(header);

    m_copyFailedLine = plainLabel(copyFailed, StudioFont::sized(StudioFont::caption), this);
    m_copyFailedLine->setObjectName(QStringLiteral("copy-failed"));
    m_copyFailedLine->setContentsMargins(28, 0, 28, 0);
    setTextColor(m_copyFailedLine, kOrange);
    layout->addWidget(m_copyFailedLine);
}

void WorkspaceTranscript::buildBody(QVBoxLayout* layout)
{
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    auto* main = new QVBoxLayout;
    main->setSpacing(0);

    // The banner joins no layout yet; the first refresh moves it into the reading column.
    m_banner = new TranscriptResultBanner(this);

    QVBoxLayout* reading = nullptr;
    QWidget* readingColumn = limitedColumn(this, reading);
    m_finalText = selectableText(m_row.text.isEmpty() ? noSavedText : m_row.text.toString(),
        TranscriptLayout::finalTextSize(m_view.width), readingColumn);
    m_finalText->setObjectName(QStringLiteral("final-text"));
    reading->addWidget(m_finalText);
    m_cleanup = plainLabel(cleanupLabel(m_row), StudioFont::sized(11), readingColumn);
    m_cleanup->setObjectName(QStringLiteral("cleanup-label"));
    setTextColor(m_cleanup, studioSecondaryText());
    reading->addWidget(m_cleanup);
    // The slot sits between the cleanup label and the stretch, so an original shown below follows
    // the label directly, under the divider.
    m_inlineSlot = new QVBoxLayout;
    m_inlineDivider = new HairlineDivider(readingColumn);
    m_inlineSlot->addWidget(m_inlineDivider);
    reading->addLayout(m_inlineSlot);
    reading->addStretch();
    m_reading = scrollArea(readingColumn, QStringLiteral("transcript-detail"), this);
    main->addWidget(m_reading, 1);

    QVBoxLayout* editing = nullptr;
    m_editing = limitedColumn(this, editing);
    m_editor = new QPlainTextEdit(m_editing);
    m_editor->setObjectName(QStringLiteral("dictation-editor"));
    // Tab goes on to the next control: a tab character here would hold the keyboard in.
    m_editor->setTabChangesFocus(true);
    m_editor->setFont(StudioFont::sized(TranscriptLayout::editorTextSize(m_view.width)));
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgba(255,255,255,13); color: white; padding: 10px; "
                                           "border: 1px solid rgba(125,186,245,153); border-radius: 10px; }"));
    m_editor->installEventFilter(this);
    // Only changes during an edit reach the draft. Without the check, a text set while m_draft is
    // empty would put the page into editing mode.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (m_draft)
            m_draft = m_editor->toPlainText();
    });
    editing->addWidget(m_editor, 1);
    QLabel* hint = plainLabel(editorHint, StudioFont::sized(11), m_editing);
    setTextColor(hint, studioSecondaryText());
    editing->addWidget(hint);
    main->addWidget(m_editing, 1);
    body->addLayout(main, 1);

    m_divider = new HairlineDivider(this, Qt::Vertical);
    body->addWidget(m_divider);
    auto* sideHolder = new QWidget(this);
    auto* side = new QVBoxLayout(sideHolder);
    side->setContentsMargins(18, 20, 18, 20);
    // The panel goes above this stretch each time it is made, so it stays at the top.
    side->addStretch();
    m_side = scrollArea(sideHolder, QStringLiteral("transcript-original-column"), this);
    body->addWidget(m_side);
    layout->addLayout(body, 1);

    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    // Limits the shortcut to focus inside this page. It exists while reading too, where the draft
    // check keeps it idle.
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, [this] {
        if (m_draft)
            saveFix();
    });
}

bool WorkspaceTranscript::canEdit() const
{
    // An imported row has no cleanup state, and an empty optional never equals "pending", so it
    // passes this test. The store must be loaded before its data is searched.
    if (m_row.text.isEmpty() || m_row.cleanupState == QStringLiteral("pending") || !m_services.store.loaded())
        return false;
    const SharedList<CaptureResult>& history = m_services.store.data().history;
    return std::any_of(history.begin(), history.end(), [&](const CaptureResult& entry) { return entry.id == m_row.id; });
}

TranscriptLayout::Original WorkspaceTranscript::originalPlace() const
{
    return TranscriptLayout::original(m_view.width, m_view.originalVisible, m_view.historyVisible);
}

void WorkspaceTranscript::setRow(const CaptureResult& row)
{
    // Only these three fields count as a change; for a row that differs elsewhere, m_row keeps its
    // older value.
    if (row.text == m_row.text && row.originalText == m_row.originalText && row.cleanupState == m_row.cleanupState)
        return;
    // An open draft is left alone: the editor keeps what the user typed while the reading column
    // takes the new text. The date line and the id given to the removal button stay as built.
    m_row = row;
    m_finalText->setText(m_row.text.isEmpty() ? noSavedText : m_row.text.toString());
    m_cleanup->setText(cleanupLabel(m_row));
    // The place itself has not changed, so without this reset placeOriginal would return early and
    // not rebuild the panel from the new row.
    m_placed.reset();
    placeOriginal();
    refresh();
}

void WorkspaceTranscript::setView(TranscriptView view)
{
    // Has to be worked out before m_view is replaced, since it compares the old view with the new.
    const bool closing = m_view.originalVisible && !view.originalVisible;
    m_view = view;
    m_finalText->setFont(StudioFont::sized(TranscriptLayout::finalTextSize(view.width)));
    m_editor->setFont(StudioFont::sized(TranscriptLayout::editorTextSize(view.width)));
    placeOriginal();
    refresh();
    // Closing the original returns focus to its toggle; opening it leaves focus where it is.
    if (closing)
        m_original->setFocus(Qt::OtherFocusReason);
}

void WorkspaceTranscript::placeOriginal()
{
    const TranscriptLayout::Original place = originalPlace();
    if (m_placed == place)
        return;
    m_placed = place;
    // On the first call m_panel is null, and deleting null does nothing. Deleting a widget also
    // takes it out of its layout, so the old place keeps no leftover.
    delete m_panel;
    m_panel = nullptr;
    m_divider->setVisible(place == TranscriptLayout::Original::beside);
    m_side->setVisible(place == TranscriptLayout::Original::beside);
    m_inlineDivider->setVisible(place == TranscriptLayout::Original::below);
    if (place == TranscriptLayout::Original::hidden)
        return;
    QWidget* host = place == TranscriptLayout::Original::beside ? m_side->widget() : m_reading->widget();
    m_panel = new TranscriptOriginalPanel(m_row, host);
    connect(m_panel, &TranscriptOriginalPanel::closeRequested, this, [this] { Q_EMIT originalVisibleRequested(false); });
    if (place == TranscriptLayout::Original::beside) {
        m_side->setFixedWidth(TranscriptLayout::sideColumnWidth(m_view.width));
        // The cast relies on buildBody giving the side holder a QVBoxLayout.
        static_cast<QVBoxLayout*>(host->layout())->insertWidget(0, m_panel);
    } else {
        // The slot already holds the divider, so the panel lands below it. Adding it here also
        // moves the panel under the column's inner widget.
        m_inlineSlot->addWidget(m_panel);
    }
}

// Derives what shows from the state fields without changing them, so it can run after any change
// and more than once.
void WorkspaceTranscript::refresh()
{
    const bool editing = m_draft.has_value();
    m_original->setIcon(Symbols::icon(QStringLiteral("rectangle.righthalf.inset.filled"), 13,
        m_view.originalVisible ? studioAccent() : studioSecondaryText()));
    setTextColor(m_original, m_view.originalVisible ? studioAccent() : studioSecondaryText());
    m_original->setToolTip(m_view.originalVisible ? hideOriginalHelp : showOriginalHelp);
    m_badge->setVisible(!editing && m_justSaved);
    // While the badge shows, the edit button stays away. It returns when the wake in showBadge
    // clears m_justSaved, if canEdit still allows it.
    m_fix->setVisible(!editing && !m_justSaved && canEdit());
    m_copy->setVisible(!editing);
    m_copy->setText(m_copied ? copiedTitle : copyTitle);
    m_copy->setIcon(Symbols::icon(m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), 13,
        palette().color(QPalette::ButtonText)));
    m_cancel->setVisible(editing);
    m_save->setVisible(editing);
    m_copyFailedLine->setVisible(m_copyFailed);
    m_banner->show(m_outcome, m_problem);
    // The banner heads whichever column shows.
    QWidget* column = editing ? m_editing : m_reading->widget();
    auto* columnLayout = column->findChild<QVBoxLayout*>();
    // True on the first refresh and whenever the mode has changed since the last one; otherwise
    // the banner is already in the right column.
    if (m_banner->parentWidget() != columnLayout->parentWidget()) {
        m_banner->setParent(columnLayout->parentWidget());
        columnLayout->insertWidget(0, m_banner);
        // QWidget::setParent hides the widget it moves, so the banner has to be shown again
        // afterwards.
        m_banner->show(m_outcome, m_problem);
    }
    m_reading->setVisible(!editing);
    m_editing->setVisible(editing);
}

void WorkspaceTranscript::beginFix()
{
    m_draft = m_row.text.toString();
    // Results of an earlier save are cleared, so the editor does not open under an old message.
    m_outcome.reset();
    m_problem.reset();
    m_justSaved = false;
    m_editor->setPlainText(*m_draft);
    refresh();
    // Comes after refresh, so the editor is already visible when it is given the focus.
    m_editor->setFocus(Qt::OtherFocusReason);
}

void WorkspaceTranscript::cancelFix()
{
    // Dropping the draft is what ends editing. The typed text is not kept: the next beginFix
    // refills the editor from the row.
    m_draft.reset();
    m_problem.reset();
    refresh();
}

void WorkspaceTranscript::saveFix()
{
    if (!m_draft)
        return;
    // The id and the text are copied now, so the coroutine needs nothing from the page while it
    // runs; the store goes by reference and must outlive the save. The draft stays set, which
    // keeps the editor open until the result is in.
    spawnDetached([self = QPointer(this), &store = m_services.store, id = m_row.id, text = *m_draft] {
        return save(self, store, id, text);
    });
}

QCoro::Task<void> WorkspaceTranscript::save(QPointer<WorkspaceTranscript> self, LibraryStore& store, QUuid id, QString text)
{
    std::optional<DictationEditOutcome> outcome;
    // Starts as the general message; only emptyFields replaces it, and other standard exceptions
    // leave it as it is.
    QString problem = saveProblem;
    try {
        outcome = co_await store.saveTranscriptEdit(id, std::move(text));
    } catch (const LibraryStoreError& error) {
        if (error.libraryError() == LibraryError::emptyFields)
            problem = emptyProblem;
    } catch (const std::exception&) {
    }
    // The page may have been destroyed during the co_await, so this test comes before any member
    // is touched. The save itself has run either way.
    if (!self)
        co_return;
    if (outcome)
        self->saved(*outcome);
    else
        self->saveFailed(problem);
}

// m_row is not updated here; the stored text reaches the page through setRow. An unchanged text
// also ends editing and is announced, but shows no badge and plays no haptic.
void WorkspaceTranscript::saved(const DictationEditOutcome& outcome)
{
    m_outcome = outcome;
    m_problem.reset();
    m_draft.reset();
    if (outcome.changed) {
        showBadge();
        if (m_services.haptic)
            m_services.haptic(HapticPattern::levelChange);
    }
    refresh();
    // Comes after refresh has given the banner this outcome, so screen readers and listeners get
    // the sentence of this save and not an earlier one.
    QAccessibleEvent announcement(m_banner, QAccessible::Alert);
    QAccessible::updateAccessibility(&announcement);
    Q_EMIT announced(m_banner->text());
}

void WorkspaceTranscript::saveFailed(const QString& problem)
{
    // The draft is kept, so the editor stays open with the user's text and the save can be tried
    // again.
    m_problem = problem;
    refresh();
}

void WorkspaceTranscript::copyFinal()
{
    // A missing copyText counts as a failed copy. The text comes from the row and not from the
    // label, so the placeholder for an empty dictation is never copied.
    const bool copied = m_services.copyText && m_services.copyText(m_row.text.toString());
    m_copyFailed = !copied;
    if (copied && m_services.haptic)
        m_services.haptic(HapticPattern::alignment);
    setCopied(copied);
    refresh();
}

void WorkspaceTranscript::setCopied(bool copied)
{
    // The timer restarts only when the value changes: a second copy does not extend it.
    if (std::exchange(m_copied, copied) == copied)
        return;
    // A wake is still pending here when a copy fails while "Copied" shows: the label falls back at
    // once and the old wake must not fire later.
    if (m_copiedWake)
        clock().cancelWake(*std::exchange(m_copiedWake, std::nullopt));
    if (!copied)
        return;
    // With copies at 0 s and 1.5 s, the label goes back at 2 s.
    m_copiedWake = clock().scheduleWake(clock().now() + copiedFor, [self = QPointer(this)] {
        if (!self)
            return;
        // Cleared first, because setCopied would otherwise cancel the wake that is running now.
        self->m_copiedWake.reset();
        self->setCopied(false);
        self->refresh();
    });
}

void WorkspaceTranscript::showBadge()
{
    // Unlike setCopied, a new badge starts its full time again. beginFix clears m_justSaved but
    // leaves the wake pending, so with badges at 0 s and 2 s the first wake would end the second
    // at 2.5 s instead of 4.5 s.
    if (m_badgeWake)
        clock().cancelWake(*m_badgeWake);
    m_justSaved = true;
    m_badgeWake = clock().scheduleWake(clock().now() + badgeFor, [self = QPointer(this)] {
        if (!self)
            return;
        self->m_badgeWake.reset();
        self->m_justSaved = false;
        self->refresh();
    });
}

bool WorkspaceTranscript::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in the editor cancels the fix before the window's own Escape sees it.
    if (watched == m_editor && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // Accepting the ShortcutOverride makes Qt deliver the key as an ordinary KeyPress
            // instead of firing a shortcut. Only that press cancels, so one Escape acts once; with
            // a modifier held, the key goes on to the editor.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                cancelFix();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace cantomelle
