/*
 * Lets the user draft, source, review and delete one context entry in a window-modal dialog. The
 * draft lives in the text box, `m_section`, `m_kind` and `m_records`, while `m_savedEntry` is the
 * copy last read from the model that the draft is compared with. Handlers change that state and
 * then call `follow`, which derives the titles, visibility and enabled states from it. Saving,
 * approving, revoking and deleting run as detached coroutines that check the editor still exists
 * after each await, then read the entry back or close. Source records load once, on first show,
 * and closing cancels that load.
 */
#include "context/ui/ContextEntryEditor.h"

#include "context/ContextHistoryProviding.h"
#include "context/ContextHistorySnapshot.h"
#include "context/PersonalContextModel.h"
#include "context/ui/ContextEntrySourceRow.h"
#include "context/ui/ContextSheet.h"
#include "context/ui/PlainScrollArea.h"
#include "context/ui/ContextSourcePicker.h"
#include "context/ui/ContextSourceRow.h"
#include "runtime/Clock.h"
#include "runtime/JsonCoding.h"
#include "runtime/ReferenceDate.h"
#include "ui/ConfirmationBox.h"
#include "ui/EntranceEffect.h"
#include "ui/HairlineDivider.h"
#include "ui/LazyRowStack.h"
#include "ui/OutlinedBox.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/SegmentedPicker.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int padding = 24;
constexpr int sourcesWidth = 280;
constexpr int statementHeight = 190;
constexpr int sourceListHeight = 300;
constexpr int headingSize = 20;
// Shown when the saved entry's source records cannot be loaded; accepting a new choice in the
// picker clears it.
const QString kUnavailable
    = QStringLiteral("A source is unavailable. Choose current sources before saving or reviewing this entry.");

QLabel* secondary(const QString& text, int size, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(size), parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

// Margins are zeroed so that nested columns add no padding of their own; the page sets its outer
// padding afterwards.
QVBoxLayout* column(QWidget* widget, int spacing)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QString dateText(double seconds)
{
    return ReferenceDate::format(seconds, QStringLiteral("yMMMdjmm"));
}

// A set, so repeated records collapse to one ID and order does not matter.
std::set<QUuid> idsOf(const std::vector<CaptureResult>& records)
{
    std::set<QUuid> ids;
    for (const CaptureResult& record : records)
        ids.insert(record.id);
    return ids;
}

} // namespace

// The order matters here. Section, kind and expiry are set first because `buildContent` reads them
// into its widgets, and both buttons must exist before the sheet receives them.
ContextEntryEditor::ContextEntryEditor(PersonalContextModel& model, ContextHistoryProviding& history,
    std::optional<ContextEntry> entry, std::function<bool()> reduceMotion, QWidget* parent)
    : QDialog(parent), m_model(model), m_history(history), m_reduceMotion(std::move(reduceMotion)),
      m_savedEntry(std::move(entry))
{
    setObjectName(QStringLiteral("context.editor"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(760, 620);
    resize(900, 740);
    const double now = clock().date();
    if (m_savedEntry) {
        m_section = m_savedEntry->section;
        m_kind = m_savedEntry->kind;
    }
    // The conditional yields a temporary optional, and binding it to a const reference keeps it
    // alive for the rest of the constructor.
    const std::optional<ContextApproval>& approval = m_savedEntry ? m_savedEntry->approval : std::nullopt;
    // An approval that is still running keeps its expiry. A missing or lapsed one gets a new
    // default, `approvalDays` days of 86,400 seconds counted from now.
    m_expiresAt = approval && approval->expiresAt > now ? approval->expiresAt : now + approvalDays * 86'400;

    m_close = new QPushButton(QStringLiteral("Close"));
    m_close->setObjectName(QStringLiteral("context.closeEditor"));
    connect(m_close, &QPushButton::clicked, this, &ContextEntryEditor::requestClose);
    m_save = new QPushButton(QStringLiteral("Save draft"));
    m_save->setObjectName(QStringLiteral("context.saveDraft"));
    connect(m_save, &QPushButton::clicked, this, &ContextEntryEditor::save);
    m_sheet = new ContextSheet(QString(), m_close, m_save, buildContent(), this);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_sheet);
    if (m_savedEntry)
        m_text->setPlainText(m_savedEntry->text);
    // Connected only after the saved text is in place, so filling the box does not count as an
    // edit.
    connect(m_text, &QPlainTextEdit::textChanged, this, &ContextEntryEditor::editedDraft);
    connect(&m_model, &PersonalContextModel::changed, this, &ContextEntryEditor::follow);
    // The rows are set before `follow` runs, because `follow` sizes the source list from the row
    // stack's size hint.
    showSources(false);
    follow();
}

ContextEntryEditor::~ContextEntryEditor() = default;

ContextSourcePicker* ContextEntryEditor::picker() const
{
    return m_picker;
}

// Builds the scrolling page from top to bottom: header, statement beside sources, review, messages
// and delete. Texts and states that vary are left blank here, and the constructor's first `follow`
// fills them in.
QWidget* ContextEntryEditor::buildContent()
{
    QScrollArea* scroll = plainScrollArea();
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    page->setMaximumWidth(1000 + 2 * padding);
    QVBoxLayout* items = column(page, 24);
    items->setContentsMargins(padding, padding, padding, padding);

    auto* header = new QWidget(page);
    QVBoxLayout* headerColumn = column(header, 8);
    m_heading = plainLabel(QString(), StudioFont::sized(headingSize, QFont::DemiBold), header);
    headerColumn->addWidget(m_heading);
    headerColumn->addWidget(secondary(QStringLiteral("A dictation can quote someone else or describe a hypothetical. "
                                                     "Write only what you want a future tool to know about you."),
        StudioFont::body, header));
    items->addWidget(header);

    // This layout belongs to no widget until `addLayout` below, which is also when the parentless
    // columns become children of `page`. `layOut` later flips its direction between a row and a
    // stack.
    m_body = new QBoxLayout(QBoxLayout::LeftToRight);
    m_statementColumn = buildStatementColumn();
    m_sourcesColumn = buildSourcesColumn();
    m_bodyDivider = new HairlineDivider(page);
    m_body->addWidget(m_statementColumn, 1);
    m_body->addWidget(m_bodyDivider);
    m_body->addWidget(m_sourcesColumn);
    items->addLayout(m_body);
    items->addWidget(new HairlineDivider(page));
    items->addWidget(buildReviewColumn());

    m_message = plainLabel(QString(), StudioFont::sized(StudioFont::callout), page);
    m_message->setObjectName(QStringLiteral("context.editorError"));
    items->addWidget(m_message);
    m_sourceMessage = plainLabel(QString(), StudioFont::sized(StudioFont::callout), page);
    m_sourceMessage->setObjectName(QStringLiteral("context.sourceUnavailable"));
    items->addWidget(m_sourceMessage);
    m_delete = new QPushButton(QStringLiteral("Delete entry\u2026"), page);
    m_delete->setObjectName(QStringLiteral("context.deleteEntry"));
    setTextColor(m_delete, QColor(0xd7, 0x3a, 0x31));
    connect(m_delete, &QPushButton::clicked, this, &ContextEntryEditor::askToDelete);
    items->addWidget(m_delete, 0, Qt::AlignLeft);
    items->addStretch(1);

    // The holder fills the viewport while `page` stops at its maximum of 1,048 pixels, and the
    // trailing stretch takes the rest. In a 1,400 pixel holder, the page sits at the left with 352
    // pixels free beside it.
    auto* holder = new QWidget;
    auto* leading = new QHBoxLayout(holder);
    leading->setContentsMargins(0, 0, 0, 0);
    leading->addWidget(page, 1);
    leading->addStretch(0);
    scroll->setWidget(holder);
    // Must follow `setWidget`, because QScrollArea turns background filling on for the widget it
    // is given.
    holder->setAutoFillBackground(false);
    return scroll;
}

QWidget* ContextEntryEditor::buildStatementColumn()
{
    auto* statement = new QWidget;
    QVBoxLayout* items = column(statement, 16);
    auto* sectionRow = new QHBoxLayout;
    sectionRow->addWidget(plainLabel(QStringLiteral("Section"), StudioFont::sized(StudioFont::body), statement));
    m_sectionChoice = new QComboBox(statement);
    m_sectionChoice->setObjectName(QStringLiteral("context.section"));
    m_sectionChoice->setAccessibleName(QStringLiteral("Section"));
    // Items are added in `allCases` order, and the index is cast straight to and from
    // `ContextSection`. The two agree only while that order matches the enum's values.
    for (const ContextSection section : allCases<ContextSection>())
        m_sectionChoice->addItem(label(section));
    m_sectionChoice->setCurrentIndex(int(m_section));
    // `activated` fires only for a choice made by the user, so the `setCurrentIndex` call above
    // does not reach this handler.
    connect(m_sectionChoice, &QComboBox::activated, this, [this](int index) {
        m_section = ContextSection(index);
        editedDraft();
    });
    sectionRow->addWidget(m_sectionChoice, 1);
    items->addLayout(sectionRow);

    // The segments' order has to match the values of `ContextStatementKind`, since the picked
    // index is cast to the enum and `m_kind` is cast back to an index.
    m_kindChoice = new SegmentedPicker({ label(ContextStatementKind::preference), label(ContextStatementKind::confirmedFact) },
        statement);
    m_kindChoice->setObjectName(QStringLiteral("context.kind"));
    m_kindChoice->setAccessibleName(QStringLiteral("Statement"));
    m_kindChoice->select(int(m_kind));
    m_kindChoice->onPick = [this](int index) {
        m_kind = ContextStatementKind(index);
        editedDraft();
    };
    items->addWidget(m_kindChoice, 0, Qt::AlignLeft);
    items->addWidget(
        plainLabel(QStringLiteral("In your words"), StudioFont::sized(StudioFont::headline, QFont::DemiBold), statement));

    auto* box = new OutlinedBox(8, QPalette::PlaceholderText, 0.35, statement);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(8, 8, 8, 8);
    m_text = new QPlainTextEdit(box);
    m_text->setObjectName(QStringLiteral("context.statement"));
    m_text->setAccessibleName(QStringLiteral("Context statement"));
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setFont(StudioFont::sized(StudioFont::body));
    m_text->viewport()->setAutoFillBackground(false);
    // Tab moves on to the next control instead of inserting a tab character into the statement.
    m_text->setTabChangesFocus(true);
    boxLayout->addWidget(m_text);
    box->setFixedHeight(statementHeight);
    items->addWidget(box);
    items->addWidget(secondary(
        QStringLiteral("For example: I prefer short paragraphs and clear next steps."), StudioFont::caption, statement));
    m_tooLong = plainLabel(QStringLiteral("Shorten this statement to under 8 KB before saving."),
        StudioFont::sized(StudioFont::caption), statement);
    m_tooLong->setObjectName(QStringLiteral("context.tooLong"));
    items->addWidget(m_tooLong);
    m_status = secondary(QString(), StudioFont::caption, statement);
    m_status->setObjectName(QStringLiteral("context.status"));
    items->addWidget(m_status);
    return statement;
}

QWidget* ContextEntryEditor::buildSourcesColumn()
{
    auto* sources = new QWidget;
    QVBoxLayout* items = column(sources, 14);
    auto* titleRow = new QHBoxLayout;
    auto* symbol = new QLabel(sources);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("text.alignleft"), StudioFont::headline, palette().text().color(),
        devicePixelRatioF()));
    titleRow->addWidget(symbol);
    titleRow->addWidget(
        plainLabel(QStringLiteral("Sources"), StudioFont::sized(StudioFont::headline, QFont::DemiBold), sources));
    titleRow->addStretch(1);
    m_choose = new QPushButton(sources);
    m_choose->setObjectName(QStringLiteral("context.chooseSources"));
    connect(m_choose, &QPushButton::clicked, this, &ContextEntryEditor::chooseSources);
    titleRow->addWidget(m_choose);
    items->addLayout(titleRow);

    m_reading = new QWidget(sources);
    auto* readingRow = new QHBoxLayout(m_reading);
    readingRow->setContentsMargins(0, 0, 0, 0);
    auto* progress = new QProgressBar(m_reading);
    // An empty range makes the bar show continuous activity, as there is no count of sources read
    // so far.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumSize(60, 6);
    readingRow->addWidget(progress);
    readingRow->addWidget(plainLabel(QStringLiteral("Reading sources\u2026"), StudioFont::sized(StudioFont::callout), m_reading));
    readingRow->addStretch(1);
    items->addWidget(m_reading);

    m_sourceScroll = plainScrollArea(sources);
    m_sourceScroll->setMaximumHeight(sourceListHeight);
    // The factory looks its record up by position, so `showSources` must hand the stack new rows
    // whenever `m_records` changes. A row built while the model is busy starts with its button
    // disabled; `follow` updates the rows that already exist.
    const LazyRowStack::RowFactory factory = [this](int index, QWidget* parent) -> QWidget* {
        const CaptureResult& record = m_records[std::size_t(index)];
        auto* row = new ContextEntrySourceRow(record, parent);
        row->excludeButton().setEnabled(!m_model.busy());
        // Queued: excluding rebuilds the rows, this one among them.
        row->onExclude = [this, id = record.id] {
            QMetaObject::invokeMethod(this, [this, id] { excludeSource(id); }, Qt::QueuedConnection);
        };
        return row;
    };
    m_sourceRows = new LazyRowStack(factory, 90);
    m_sourceRows->setObjectName(QStringLiteral("context.sources"));
    m_sourceScroll->setWidget(m_sourceRows);
    // As with the page, `setWidget` has just switched background filling on, so it is switched off
    // afterwards.
    m_sourceRows->setAutoFillBackground(false);
    m_sourceEntrance = new EntranceEffect({ 0, 0, QEasingCurve::OutCubic }, m_sourceScroll);
    m_sourceScroll->setGraphicsEffect(m_sourceEntrance);
    items->addWidget(m_sourceScroll);
    m_noSources = secondary(
        QStringLiteral("Select only the dictations that support this statement."), StudioFont::body, sources);
    items->addWidget(m_noSources);
    items->addWidget(secondary(QStringLiteral("Exports contain your reviewed statement and source references. Original "
                                              "source records are not added to the file."),
        StudioFont::caption, sources));
    items->addStretch(1);
    return sources;
}

QWidget* ContextEntryEditor::buildReviewColumn()
{
    auto* review = new QWidget;
    QVBoxLayout* items = column(review, 14);
    items->addWidget(
        plainLabel(QStringLiteral("Your review"), StudioFont::sized(StudioFont::headline, QFont::DemiBold), review));
    m_reviewLine = new QWidget(review);
    QVBoxLayout* line = column(m_reviewLine, 8);
    m_reviewText = secondary(QString(), StudioFont::callout, m_reviewLine);
    m_reviewText->setObjectName(QStringLiteral("context.reviewLine"));
    line->addWidget(m_reviewText);
    m_revoke = new QPushButton(QStringLiteral("Revoke approval"), m_reviewLine);
    m_revoke->setObjectName(QStringLiteral("context.revoke"));
    connect(m_revoke, &QPushButton::clicked, this, &ContextEntryEditor::revoke);
    line->addWidget(m_revoke, 0, Qt::AlignLeft);
    items->addWidget(m_reviewLine);

    auto* expiryRow = new QHBoxLayout;
    expiryRow->addWidget(plainLabel(QStringLiteral("Review expires"), StudioFont::sized(StudioFont::body), review));
    m_expiry = new QDateEdit(review);
    m_expiry->setObjectName(QStringLiteral("context.reviewExpires"));
    m_expiry->setAccessibleName(QStringLiteral("Review expires"));
    m_expiry->setCalendarPopup(true);
    m_expiry->setDisplayFormat(ReferenceDate::dateEditFormat(QStringLiteral("yMMMd")));
    // The earliest date on offer is today in local time. Both dates are set before the handler is
    // connected, so filling the field does not write back to `m_expiresAt`.
    if (const std::optional<QDateTime> now = ReferenceDate::toDateTime(clock().date()))
        m_expiry->setMinimumDate(now->toLocalTime().date());
    if (const std::optional<QDateTime> expiry = ReferenceDate::toDateTime(m_expiresAt))
        m_expiry->setDate(expiry->toLocalTime().date());
    // Only the day is picked, so the time of day is carried over from the current expiry. If that
    // is 14:30 local time and the user picks 3 May, the result is 3 May at 14:30. Midnight is used
    // when the current expiry cannot be converted.
    connect(m_expiry, &QDateEdit::userDateChanged, this, [this](QDate date) {
        const std::optional<QDateTime> before = ReferenceDate::toDateTime(m_expiresAt);
        const QTime time = before ? before->toLocalTime().time() : QTime(0, 0);
        setExpiresAt(ReferenceDate::fromDateTime(QDateTime(date, time)));
    });
    expiryRow->addWidget(m_expiry);
    expiryRow->addStretch(1);
    items->addLayout(expiryRow);

    m_consent = new QCheckBox(QStringLiteral("I checked the wording and sources. This statement is about me and is safe "
                                             "to include in an export."),
        review);
    m_consent->setObjectName(QStringLiteral("context.reviewConsent"));
    // `follow` sets this box from `m_reviewed`, so the tick has to be stored before `follow` runs
    // or it would be undone.
    connect(m_consent, &QCheckBox::toggled, this, [this](bool ticked) {
        m_reviewed = ticked;
        follow();
    });
    items->addWidget(m_consent);
    auto* approve = new PrimaryButton(QStringLiteral("Approve for export"), false, review);
    approve->setSymbol(QStringLiteral("checkmark.shield"));
    m_approve = approve;
    m_approve->setObjectName(QStringLiteral("context.approve"));
    connect(m_approve, &QPushButton::clicked, this, &ContextEntryEditor::approve);
    items->addWidget(m_approve, 0, Qt::AlignLeft);
    m_saveFirst = secondary(QStringLiteral("Save this draft first, then review it for export."), StudioFont::caption, review);
    items->addWidget(m_saveFirst);
    return review;
}

// Turns the chosen records into the form a saved entry holds. When the snapshot code throws, the
// result is an empty set, which `canSave` refuses, so a draft whose references cannot be built is
// not saved.
ContextSourceSet ContextEntryEditor::currentReferences() const
{
    try {
        return ContextHistorySnapshot::references(idsOf(m_records), m_records);
    } catch (...) {
        return {};
    }
}

// A new entry counts as changed once it has text or a source; picking only a section or kind does
// not count. A saved entry is compared field by field, with its sources as a set, so their order
// makes no difference.
bool ContextEntryEditor::hasChanges() const
{
    const QString text = m_text->toPlainText();
    if (!m_savedEntry)
        return !text.isEmpty() || !m_records.empty();
    const ContextSourceSet saved(m_savedEntry->sources.begin(), m_savedEntry->sources.end());
    return text != m_savedEntry->text || m_section != m_savedEntry->section || m_kind != m_savedEntry->kind
        || currentReferences() != saved;
}

bool ContextEntryEditor::canSave() const
{
    // The limit applies to UTF-8 bytes, not characters: 5,000 letters "é" take 10,000 bytes.
    // Trimming serves only the blank test, and the size is measured on the untrimmed text.
    const QString text = m_text->toPlainText();
    return !text.trimmed().isEmpty() && text.toUtf8().size() <= ContextEntry::maxTextBytes
        && !currentReferences().empty() && (!m_savedEntry || hasChanges());
}

// The checks run in order of precedence. An approved entry with unsaved edits is `changed`, not
// `approved`, so the approval line is hidden until the draft matches the saved entry again.
ContextEntryEditor::Mode ContextEntryEditor::mode() const
{
    if (!m_savedEntry)
        return Mode::created;
    if (hasChanges())
        return Mode::changed;
    return m_savedEntry->approval ? Mode::approved : Mode::saved;
}

bool ContextEntryEditor::wideLayout() const
{
    return m_body->direction() == QBoxLayout::LeftToRight;
}

// Moving the expiry leaves the consent tick in place, unlike a change to the wording, section,
// kind or sources.
void ContextEntryEditor::setExpiresAt(double expiresAt)
{
    m_expiresAt = expiresAt;
    follow();
}

// Consent covers the exact draft that was checked, so an edit withdraws it. Typing a letter and
// deleting it again still clears the tick, although `hasChanges` is false once more.
void ContextEntryEditor::editedDraft()
{
    m_reviewed = false;
    follow();
}

// Receives the picker's selection, which replaces the whole list instead of adding to it. The
// earlier source error is dropped because the new records take the place of those that failed to
// load.
void ContextEntryEditor::acceptSources(std::vector<CaptureResult> records)
{
    m_records = std::move(records);
    m_sourceError.reset();
    m_reviewed = false;
    showSources(true);
    follow();
}

// Removes the record from the draft only; the saved entry keeps the source until the user saves.
void ContextEntryEditor::excludeSource(const QUuid& id)
{
    std::erase_if(m_records, [&id](const CaptureResult& record) { return record.id == id; });
    m_reviewed = false;
    showSources(false);
    follow();
}

// Must run after each change to `m_records`, because the rows are built from positions in it. The
// entrance plays only for a fresh selection from the picker; the first load and exclusions show
// the rows at once.
void ContextEntryEditor::showSources(bool animate)
{
    std::vector<QString> keys;
    for (const CaptureResult& record : m_records)
        keys.push_back(uuidString(record.id));
    m_sourceRows->setRows(std::move(keys));
    // The callback may be empty, which counts as motion not being reduced. It is asked again each
    // time rather than stored as a value.
    const bool reduced = m_reduceMotion && m_reduceMotion();
    if (animate)
        m_sourceEntrance->reveal(motionSeconds, reduced);
    else
        m_sourceEntrance->showRevealed();
}

// Brings the widgets in line with the draft, the saved entry and the model. It changes none of the
// draft fields, so it can be called after any step, and it also runs whenever the model reports a
// change.
void ContextEntryEditor::follow()
{
    const bool busy = m_model.busy();
    const bool readable = m_model.readable();
    const Mode shown = mode();
    const bool changes = hasChanges();
    const QString title
        = shown == Mode::created ? QStringLiteral("New context entry") : QStringLiteral("Review context");
    m_sheet->setTitle(title);
    setWindowTitle(title);
    m_heading->setText(shown == Mode::created ? QStringLiteral("Keep what matters.") : QStringLiteral("Make it true to you."));
    m_status->setText(shown == Mode::created || shown == Mode::changed ? QStringLiteral("Draft \u00B7 not approved for export")
                                                                       : QStringLiteral("Saved on this device"));
    // Uses the same byte limit as `canSave`, so the warning appears exactly when length alone
    // would block saving.
    m_tooLong->setVisible(m_text->toPlainText().toUtf8().size() > ContextEntry::maxTextBytes);
    m_save->setText(busy ? QStringLiteral("Saving\u2026") : QStringLiteral("Save draft"));
    m_save->setEnabled(canSave() && !busy && !m_loading && readable);
    m_close->setEnabled(!busy);
    m_choose->setText(m_records.empty() ? QStringLiteral("Choose") : QStringLiteral("Change"));
    m_choose->setEnabled(!busy && !m_loading);
    m_reading->setVisible(m_loading);
    m_sourceScroll->setVisible(!m_loading && !m_records.empty());
    // The list is as tall as its rows up to the cap: a hint of 180 gives 180 pixels, while a hint
    // of 900 gives 300 and scrolling.
    m_sourceScroll->setFixedHeight(std::min(sourceListHeight, m_sourceRows->sizeHint().height()));
    m_noSources->setVisible(!m_loading && m_records.empty());
    // Rows are built lazily, so only those that exist are updated here; later ones read the busy
    // state in the factory.
    for (QWidget* row : m_sourceRows->builtRows()) {
        if (auto* source = qobject_cast<ContextEntrySourceRow*>(row))
            source->excludeButton().setEnabled(!busy);
    }

    m_reviewLine->setVisible(shown == Mode::approved);
    // `mode` returns `approved` only when a saved entry with an approval exists, which is what
    // allows both dereferences here.
    if (shown == Mode::approved) {
        const ContextApproval& approval = *m_savedEntry->approval;
        m_reviewText->setText(QStringLiteral("Reviewed ") + dateText(approval.reviewedAt) + QStringLiteral(". Expires ")
            + dateText(approval.expiresAt) + QStringLiteral("."));
    }
    m_revoke->setEnabled(!busy);
    m_expiry->setEnabled(!busy);
    // Consent can be given only for a saved, unchanged entry whose sources are on screen, so the
    // user ticks what is actually stored.
    m_consent->setEnabled(m_savedEntry && !changes && !m_records.empty() && !m_loading && !busy);
    {
        // Without the blocker, clearing the tick here would emit `toggled`, whose handler calls
        // `follow` again from inside this call.
        const QSignalBlocker quiet(m_consent);
        m_consent->setChecked(m_reviewed);
    }
    m_approve->setEnabled(m_reviewed && !changes && m_savedEntry && !busy && readable);
    m_saveFirst->setVisible(shown == Mode::created || shown == Mode::changed);
    m_message->setVisible(m_model.message().has_value());
    m_message->setText(m_model.message().value_or(QString()));
    m_sourceMessage->setVisible(m_sourceError.has_value());
    m_sourceMessage->setText(m_sourceError.value_or(QString()));
    m_delete->setVisible(m_savedEntry.has_value());
    m_delete->setEnabled(!busy);
}

void ContextEntryEditor::layOut()
{
    // The column's width inside its padding, measured as the sheet is resized.
    const bool wide = std::min(width(), 1000 + 2 * padding) - 2 * padding >= wideLayoutWidth;
    m_body->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_body->setSpacing(wide ? 28 : 16);
    // `setFixedWidth` sets the minimum as well as the maximum. When stacked, the minimum must go
    // back to 0 at once, or the column would demand the largest width Qt allows. The divider below
    // needs the same treatment.
    m_sourcesColumn->setFixedWidth(wide ? sourcesWidth : QWIDGETSIZE_MAX);
    if (!wide)
        m_sourcesColumn->setMinimumWidth(0);
    m_bodyDivider->setFixedWidth(wide ? 1 : QWIDGETSIZE_MAX);
    if (!wide)
        m_bodyDivider->setMinimumWidth(0);
}

// Refreshes the saved copy from the model's document. A newly created entry has no ID known here,
// so `runSave` asks for the last entry instead. Without that fallback, a missing entry clears
// `m_savedEntry` and the editor goes on as if for a new entry, with the draft text kept.
void ContextEntryEditor::readBack(const std::optional<QUuid>& id, bool lastWhenMissing)
{
    const PersonalContext& document = m_model.document();
    const ContextEntry* found = id ? document.find(*id) : nullptr;
    if (found)
        m_savedEntry = *found;
    else if (lastWhenMissing && !document.entries.empty())
        m_savedEntry = document.entries.back();
    else
        m_savedEntry.reset();
    m_reviewed = false;
}

void ContextEntryEditor::chooseSources()
{
    if (m_model.busy() || m_loading)
        return;
    // The picker starts with the current records selected. Its callback holds a guarded pointer,
    // so a selection that arrives after the editor is gone is ignored.
    m_picker = new ContextSourcePicker(m_history, idsOf(m_records),
        [editor = QPointer(this)](std::vector<CaptureResult> records) {
            if (editor)
                editor->acceptSources(std::move(records));
        },
        this);
    m_picker->setAttribute(Qt::WA_DeleteOnClose);
    m_picker->open();
}

void ContextEntryEditor::save()
{
    // The button's enabled state, kept by `follow`, stands for all the conditions of saving: a
    // valid draft, an idle and readable model, and no source load under way.
    if (!m_save->isEnabled())
        return;
    m_text->clearFocus();
    auto run = [editor = QPointer(this), model = QPointer(&m_model)] { return runSave(editor, model); };
    spawnDetached(std::move(run));
}

// Static, with guarded pointers passed by value, so they live in the coroutine's own frame and
// turn null if the editor or model is destroyed while it is suspended.
QCoro::Task<void> ContextEntryEditor::runSave(QPointer<ContextEntryEditor> editor, QPointer<PersonalContextModel> model)
{
    if (!editor || !model)
        co_return;
    const std::optional<QUuid> id = editor->m_savedEntry ? std::optional(editor->m_savedEntry->id) : std::nullopt;
    const std::optional<qint64> revision
        = editor->m_savedEntry ? std::optional(editor->m_savedEntry->revision) : std::nullopt;
    // The draft is read here, before the await. Text typed during the save is not part of it, and
    // `follow` then shows that text as an unsaved change against the entry read back.
    PersonalContextModel::Operation operation = model->saveEntry(
        editor->m_section, editor->m_kind, editor->m_text->toPlainText(), editor->currentReferences(), id, revision);
    QCoro::Task<bool> running = model->perform(std::move(operation));
    const bool saved = co_await running;
    if (!editor)
        co_return;
    // On failure the saved copy and the draft both stay as they were, so the user can try again;
    // `follow` shows the model's message if it has one.
    if (saved)
        editor->readBack(id, true);
    editor->follow();
}

void ContextEntryEditor::approve()
{
    if (!m_savedEntry || !m_approve->isEnabled())
        return;
    auto run = [editor = QPointer(this), model = QPointer(&m_model)] { return runApprove(editor, model); };
    spawnDetached(std::move(run));
}

QCoro::Task<void> ContextEntryEditor::runApprove(QPointer<ContextEntryEditor> editor, QPointer<PersonalContextModel> model)
{
    if (!editor || !model || !editor->m_savedEntry)
        co_return;
    // A copy, because `m_savedEntry` can be replaced or cleared while the approval is in progress
    // and the ID is still needed afterwards.
    const ContextEntry entry = *editor->m_savedEntry;
    QCoro::Task<bool> running = model->perform(model->approveEntry(entry, editor->m_expiresAt));
    const bool approved = co_await running;
    if (!editor)
        co_return;
    if (approved)
        editor->readBack(entry.id, false);
    editor->follow();
}

void ContextEntryEditor::revoke()
{
    if (!m_savedEntry)
        return;
    auto run = [editor = QPointer(this), model = QPointer(&m_model)] { return runRevoke(editor, model); };
    spawnDetached(std::move(run));
}

// The ID is copied before the await for use afterwards. If the entry is gone by then, `readBack`
// clears the saved copy and does not fall back to another entry.
QCoro::Task<void> ContextEntryEditor::runRevoke(QPointer<ContextEntryEditor> editor, QPointer<PersonalContextModel> model)
{
    if (!editor || !model || !editor->m_savedEntry)
        co_return;
    const QUuid id = editor->m_savedEntry->id;
    QCoro::Task<bool> running = model->perform(PersonalContextModel::revokeApproval(id));
    co_await running;
    if (!editor)
        co_return;
    // Read again whatever the outcome.
    editor->readBack(id, false);
    editor->follow();
}

void ContextEntryEditor::askToDelete()
{
    openConfirmation(this, QStringLiteral("Delete this entry?"),
        QStringLiteral("Its approval is removed too. Source dictations and existing exported copies are kept."),
        QStringLiteral("Delete entry"),
        [editor = QPointer(this), model = QPointer(&m_model)] {
            auto run = [editor, model] { return runDelete(editor, model); };
            spawnDetached(std::move(run));
        },
        QStringLiteral("Cancel"), [] {});
}

QCoro::Task<void> ContextEntryEditor::runDelete(QPointer<ContextEntryEditor> editor, QPointer<PersonalContextModel> model)
{
    if (!editor || !model || !editor->m_savedEntry)
        co_return;
    const QUuid id = editor->m_savedEntry->id;
    QCoro::Task<bool> running = model->perform(PersonalContextModel::deleteEntry(id));
    co_await running;
    if (!editor || !model)
        co_return;
    // The document decides the outcome, not the result of the operation: the editor closes once
    // the entry is absent and otherwise stays open with its state refreshed.
    if (!model->document().find(id))
        editor->dismiss();
    else
        editor->follow();
}

// The Close button, `reject` and a refused close event all lead here. While the model is busy the
// request is dropped, an unchanged draft closes at once, and any other draft needs the user's
// confirmation.
void ContextEntryEditor::requestClose()
{
    if (m_model.busy())
        return;
    if (!hasChanges()) {
        dismiss();
        return;
    }
    openConfirmation(this, QStringLiteral("Discard unsaved changes?"), QStringLiteral("Your previously saved entry is kept."),
        QStringLiteral("Discard changes"),
        [editor = QPointer(this)] {
            if (editor)
                editor->dismiss();
        },
        QStringLiteral("Cancel"), [] {});
}

void ContextEntryEditor::dismiss()
{
    // The flag is set before `QDialog::reject`, so a close event raised on the way out passes
    // `closeEvent` without asking about the draft again.
    m_load.cancel();
    m_dismissing = true;
    QDialog::reject();
}

// Escape reaches a QDialog through this method, so it gets the same question about unsaved changes
// as the Close button.
void ContextEntryEditor::reject()
{
    if (m_dismissing)
        QDialog::reject();
    else
        requestClose();
}

void ContextEntryEditor::closeEvent(QCloseEvent* event)
{
    // The event has to be ignored first, because the confirmation is answered later and the window
    // must stay open until then.
    if (!m_dismissing && (hasChanges() || m_model.busy())) {
        event->ignore();
        requestClose();
        return;
    }
    m_load.cancel();
    QDialog::closeEvent(event);
}

void ContextEntryEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The columns are arranged on show as well as on resize. The code below runs once, since a
    // dialog can be shown repeatedly, and a new entry has no sources to load.
    layOut();
    if (m_started || !m_savedEntry)
        return;
    m_started = true;
    std::set<QUuid> ids;
    for (const ContextSourceReference& source : m_savedEntry->sources)
        ids.insert(source.recordID);
    // Set before the load is spawned, so Save, Choose and the consent box are disabled from the
    // start and the progress row is visible.
    m_loading = true;
    follow();
    // `history` is captured by reference and has to outlive the load, whereas the editor is
    // guarded and may go first. The task is kept in `m_load` so that closing can cancel it.
    auto load = [editor = QPointer(this), &history = m_history, ids](CancelToken token) {
        return loadSources(editor, history, ids, std::move(token));
    };
    m_load = spawn(std::move(load));
}

QCoro::Task<void> ContextEntryEditor::loadSources(
    QPointer<ContextEntryEditor> editor, ContextHistoryProviding& history, std::set<QUuid> ids, CancelToken token)
{
    std::optional<std::vector<CaptureResult>> records;
    // Any failure, including one caused by cancelling, leaves `records` empty. That differs from a
    // successful read of no records, which holds an empty vector and sets no error.
    try {
        QCoro::Task<std::vector<CaptureResult>> reading = history.sourceRecords(std::move(ids), token);
        records = co_await reading;
    } catch (...) {
    }
    if (!editor)
        co_return;
    if (records) {
        editor->m_records = std::move(*records);
        editor->showSources(false);
    } else {
        editor->m_sourceError = kUnavailable;
    }
    // Cleared on success and failure alike; otherwise Save and Choose would remain disabled and
    // the progress row would stay up.
    editor->m_loading = false;
    editor->follow();
}

void ContextEntryEditor::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOut();
}

} // namespace cantomelle
