/*
 * Lets the user pick one writing style from a review of device, synced and unsent styles, and
 * hands the pick to the model. The review comes through a constructor or an awaited load, and
 * showReview() turns it into rows, each with a selection and a test of whether it may be picked.
 * Toggling a row sets m_selected, confirm() asks, and applySelection() starts the single attempt,
 * whose outcome sets the flags. refresh() derives the widgets' state from flags, review and model,
 * so a change to any of these needs a call to it. The coroutines hold the sheet weakly, since it
 * may go while they wait.
 */
#include "sync/ui/WritingChoiceSheet.h"

#include "net/AccountError.h"
#include "runtime/JsonCoding.h"
#include "runtime/TaskHandle.h"
#include "sync/client/SyncModel.h"
#include "sync/ui/SyncChoiceRow.h"
#include "sync/ui/SyncValuePreviewText.h"
#include "ui/AccessibleHeading.h"
#include "ui/ConfirmationBox.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace cantomelle {

namespace {

constexpr int kSpacing = 16;
constexpr int kBlocksSpacing = 20;
constexpr int kHeaderSpacing = 12;
constexpr int kArtwork = 34;
constexpr int kSymbol = 14;
// Size of the chosen style's name in the result block; the sheet's own title uses
// StudioFont::title2.
constexpr int kTitleFont = 20;

const QString kLoadFailed
    = QStringLiteral("Writing choices could not load. Finish any pending requests, then try again.");

QLabel* heading(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(StudioFont::headline, QFont::DemiBold), parent);
    label->setAccessibleName(text);
    markAsHeading(label);
    return label;
}

// Copies the record's value out; a record that holds none gives nullopt, which the preview text
// accepts as well.
std::optional<SyncValue> stateValue(const SyncRecord& record)
{
    if (const SyncValue* value = record.value())
        return *value;
    return std::nullopt;
}

SyncValue styleValue(SyncValue::WritingStyle style)
{
    return SyncValue(SyncValue::WritingPreferences { style });
}

// Entries of `map` by the canonical upper-case text of `key`, ascending.
template <class T, class Key> std::vector<const T*> byIdentifier(const sync::UuidMap<T>& map, Key key)
{
    // The pointers lead into `map`, so the map must outlive the result and stay unchanged while it
    // is used.
    std::vector<const T*> sorted;
    for (const auto& entry : map)
        sorted.push_back(&entry.second);
    std::sort(sorted.begin(), sorted.end(),
        [&key](const T* a, const T* b) { return uuidString(key(*a)) < uuidString(key(*b)); });
    return sorted;
}

// A model that went away refuses as a signed-out one does.
SyncModel& present(const QPointer<SyncModel>& model)
{
    if (!model)
        throw AccountError(AccountError::Kind::invalidSession);
    return *model;
}

// As a coroutine it stores what present() throws and raises it where the task is awaited, so the
// caller needs just one place to catch both a missing model and a failed review. The pointer comes
// by value because the coroutine's frame must own it across the wait.
QCoro::Task<SyncWritingChoiceReview> reviewThrough(QPointer<SyncModel> model)
{
    QCoro::Task<SyncWritingChoiceReview> reviewing = present(model).reviewWritingChoice();
    co_return co_await std::move(reviewing);
}

// The weak pointer is checked once, before the model's operation starts; after that only the task
// is awaited and the model is not touched from here.
QCoro::Task<bool> chooseThrough(QPointer<SyncModel> model, SyncWritingChoiceReview review, SyncWritingChoice choice)
{
    QCoro::Task<bool> choosing = present(model).chooseWriting(std::move(review), choice);
    co_return co_await std::move(choosing);
}

QCoro::Task<bool> holdThrough(QPointer<SyncModel> model, SyncWritingChoiceReview review, SyncWritingPauseChoice choice)
{
    QCoro::Task<bool> holding = present(model).holdWritingChoice(std::move(review), choice);
    co_return co_await std::move(holding);
}

} // namespace

WritingChoiceCalls writingChoiceCalls(SyncModel& model)
{
    // The lambdas are plain functions that pass a copy of the weak pointer to a coroutine. Were
    // they coroutines themselves, their captures would die with the std::function while a call was
    // still waiting.
    const QPointer<SyncModel> held(&model);
    return WritingChoiceCalls {
        .review = [held] { return reviewThrough(held); },
        .choose = [held](SyncWritingChoiceReview review,
                      SyncWritingChoice choice) { return chooseThrough(held, std::move(review), choice); },
        .hold = [held](SyncWritingChoiceReview review,
                    SyncWritingPauseChoice choice) { return holdThrough(held, std::move(review), choice); },
    };
}

// Shared by both public constructors; the unnamed bool only tells this overload apart from the one
// that loads the review. It builds the widgets but does not refresh them, so each caller has to
// bring about a first refresh().
WritingChoiceSheet::WritingChoiceSheet(SyncModel& model, WritingChoiceCalls calls, QWidget* parent, bool)
    : SyncSheet(model, minimum, ideal, parent), m_calls(std::move(calls))
{
    build();
}

WritingChoiceSheet::WritingChoiceSheet(SyncModel& model, WritingChoiceCalls calls, QWidget* parent)
    : WritingChoiceSheet(model, std::move(calls), parent, true)
{
    // Hides the failure texts and "Done" and disables the confirm button while the review is on
    // its way.
    refresh();
    auto loading = [self = QPointer(this)] { return loadReview(self); };
    spawnDetached(std::move(loading));
}

WritingChoiceSheet::WritingChoiceSheet(
    SyncModel& model, WritingChoiceCalls calls, SyncWritingChoiceReview review, QWidget* parent)
    : WritingChoiceSheet(model, std::move(calls), parent, true)
{
    // No refresh() is needed here, as showReview() ends with one.
    showReview(std::move(review));
}

// Creates the fixed frame around the scrolling body. Both failure texts and all three buttons are
// made here once, and refresh() later shows or hides them; the body stays empty until showReview()
// fills it. Needs the model alive, since it connects to its change signal.
void WritingChoiceSheet::build()
{
    setWindowTitle(QStringLiteral("Choose your writing style"));
    column()->setSpacing(kSpacing);
    auto* header = new QHBoxLayout;
    header->setSpacing(kHeaderSpacing);
    auto* artwork = new QLabel(this);
    artwork->setPixmap(QIcon(QStringLiteral(":/ui/NavStyle.svg")).pixmap(kArtwork, kArtwork));
    artwork->setFixedSize(kArtwork, kArtwork);
    artwork->setScaledContents(true);
    artwork->setAccessibleName(QString());
    header->addWidget(artwork, 0, Qt::AlignVCenter);
    m_title = plainLabel(windowTitle(), StudioFont::sized(StudioFont::title2, QFont::DemiBold), this);
    m_title->setObjectName(QStringLiteral("sync.writing.title"));
    header->addWidget(m_title, 1, Qt::AlignVCenter);
    column()->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sync.writing.content"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_body = new QWidget(scroll);
    m_bodyStack = new QVBoxLayout(m_body);
    m_bodyStack->setContentsMargins(0, 0, 0, 0);
    m_bodyStack->setSpacing(kBlocksSpacing);
    m_bodyStack->setAlignment(Qt::AlignTop);
    scroll->setWidget(m_body);
    column()->addWidget(scroll, 1);

    m_loadFailure = plainLabel(kLoadFailed, StudioFont::sized(StudioFont::body), this);
    setTextColor(m_loadFailure, errorColor());
    column()->addWidget(m_loadFailure);
    m_failure = plainLabel(QStringLiteral("The choice could not finish. Close this review and open it again to compare "
                                          "the current styles. Your saved choice is still available to recover."),
        StudioFont::sized(StudioFont::body), this);
    m_failure->setObjectName(QStringLiteral("sync.writing.failed"));
    setTextColor(m_failure, errorColor());
    column()->addWidget(m_failure);

    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setObjectName(QStringLiteral("sync.writing.done"));
    m_done->setMinimumHeight(buttonHeight);
    column()->addWidget(m_done);
    m_confirm = new PrimaryButton(QStringLiteral("Use this style…"), true, this);
    m_confirm->setObjectName(QStringLiteral("sync.writing.confirm"));
    m_confirm->setMinimumHeight(buttonHeight);
    column()->addWidget(m_confirm);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setMinimumHeight(buttonHeight);
    column()->addWidget(m_cancel);

    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &WritingChoiceSheet::confirm);
    // Loading, enabled scopes and unconfirmed pauses can change while the sheet is open, and the
    // rows and confirm button depend on them.
    connect(model(), &SyncModel::changed, this, &WritingChoiceSheet::refresh);
}

// Appends its blocks to the body without clearing it, so it expects an empty body and runs once
// for a sheet. The review is stored first because the rows' tests and the previews read it from
// m_review long after this call.
void WritingChoiceSheet::showReview(SyncWritingChoiceReview review)
{
    m_review = std::move(review);
    const SyncWritingChoiceReview& shown = *m_review;
    QWidget* body = m_body;
    m_bodyStack->addWidget(
        secondaryLabel(QStringLiteral("Review every choice before replacing a style. Automatic stays on this device."),
            StudioFont::sized(StudioFont::body), body));
    auto* paused = plainLabel(QStringLiteral("Library sync is paused. Enable it on the Sync screen to review synced "
                                             "choices. Your kept style will stay on this device until you explicitly "
                                             "replace it."),
        StudioFont::sized(StudioFont::callout), body);
    // refresh() finds the notice by this name, so the two strings must match.
    paused->setObjectName(QStringLiteral("paused"));
    m_bodyStack->addWidget(paused);

    // Counts anew at each refresh() instead of fixing the number now; it captures `this`, as the
    // rows' tests live no longer than the sheet.
    const auto recordCount = [this] { return m_review->records.size(); };
    m_bodyStack->addWidget(heading(QStringLiteral("On this device"), body));
    // The device's style can be picked only when there are at least two synced records to settle
    // and it is not already kept here. With one record the row still shows the style, but
    // disabled.
    addRow(m_bodyStack, QStringLiteral("Current manual style"), shown.local.value,
        QStringLiteral("sync.writing.device"), SyncWritingChoice::device(),
        [this, recordCount] { return recordCount() >= 2 && !m_review->local.keptOnDevice; });
    if (shown.local.keptOnDevice) {
        auto* kept = new QWidget(body);
        auto* line = new QHBoxLayout(kept);
        line->setContentsMargins(0, 0, 0, 0);
        auto* lock = new QLabel(kept);
        lock->setPixmap(Symbols::pixmap(QStringLiteral("lock"), kSymbol, studioSecondaryText(), devicePixelRatioF()));
        lock->setAccessibleName(QString());
        line->addWidget(lock, 0, Qt::AlignVCenter);
        line->addWidget(secondaryLabel(QStringLiteral("Kept on this device · not uploaded"),
                            StudioFont::sized(StudioFont::footnote), kept),
            1);
        m_bodyStack->addWidget(kept);
    }
    if (!shown.records.empty()) {
        m_bodyStack->addWidget(heading(QStringLiteral("Synced choices"), body));
        for (const SyncRecord* record : byIdentifier(shown.records, [](const SyncRecord& r) { return r.id; })) {
            // With two or more records each can be picked. A lone record can be picked only in the
            // case singleSyncedChoice() describes, where it would replace the style kept on this
            // device.
            addRow(m_bodyStack, QStringLiteral("Synced style"), stateValue(*record),
                QStringLiteral("sync.writing.cloud.") + uuidString(record->id), SyncWritingChoice::cloud(record->id),
                [this, recordCount] { return recordCount() >= 2 || singleSyncedChoice(); });
        }
    }
    if (!shown.conflicts.empty()) {
        m_bodyStack->addWidget(heading(QStringLiteral("Unsent changes"), body));
        m_bodyStack->addWidget(secondaryLabel(QStringLiteral("These saved changes have not synced. Confirming a new "
                                                             "choice discards the other unsent changes shown here."),
            StudioFont::sized(StudioFont::footnote), body));
        // Only a change that puts a value becomes a row. A removal or restore has no new style to
        // offer, so it appears as a heading and the text of the value it expected.
        for (const SyncMutation* change : byIdentifier(shown.conflicts, [](const SyncMutation& m) { return m.id; })) {
            if (const SyncValue* value = change->putValue()) {
                addRow(m_bodyStack, QStringLiteral("Unsent style"), *value,
                    QStringLiteral("sync.writing.draft.") + uuidString(change->recordID),
                    SyncWritingChoice::failedDraft(change->recordID), [recordCount] { return recordCount() >= 2; });
                continue;
            }
            // Whatever is neither a put nor a delete is labelled as a restore.
            const bool removal = std::holds_alternative<SyncMutation::Delete>(change->action);
            m_bodyStack->addWidget(
                heading(removal ? QStringLiteral("Unsent removal") : QStringLiteral("Unsent restore"), body));
            m_bodyStack->addWidget(
                plainLabel(syncValuePreviewText(change->expectedValue), StudioFont::sized(StudioFont::body), body));
        }
    }
    // The two pause rows need an earlier adoption with superseded revisions recorded; without it
    // there is nothing to recover and the section is left out.
    if (shown.adoption && shown.adoption->supersededWritingRevisions) {
        m_bodyStack->addWidget(heading(QStringLiteral("Recover the saved choice"), body));
        m_bodyStack->addWidget(secondaryLabel(
            QStringLiteral("If the copies changed, keep a reviewed style here and pause dictionary, snippets and style "
                           "sync. No cloud copy is changed or removed. The kept style will stay local even after sync "
                           "resumes."),
            StudioFont::sized(StudioFont::body), body));
        // The test passes whatever the number of records, but refresh() still disables the row
        // while library sync is inactive, the model is loading or an attempt was made.
        addRow(m_bodyStack, QStringLiteral("Keep current style and pause"), shown.local.value,
            QStringLiteral("sync.writing.pause.device"), SyncWritingPauseChoice::device, [] { return true; });
        // The second row depends on the adoption having recorded a chosen style; otherwise keeping
        // the current one is the single way to pause.
        if (const auto style = shown.adoption->chosenWritingStyle) {
            addRow(m_bodyStack, QStringLiteral("Keep previously selected style and pause"), styleValue(*style),
                QStringLiteral("sync.writing.pause.saved"), SyncWritingPauseChoice::saved, [] { return true; });
        }
    }
    // Shown at once, not at the layout's next turn, when the review arrives after the opening.
    for (QWidget* block : m_body->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        block->show();
    refresh();
}

// Adds one row and records its selection and test for refresh(). The selection is copied into the
// toggle handler as well, so the handler need not look the row up.
void WritingChoiceSheet::addRow(QVBoxLayout* stack, const QString& title, const std::optional<SyncValue>& value,
    const QString& identifier, Selection selection, std::function<bool()> allowed)
{
    const QString preview = syncValuePreviewText(value);
    auto* row = new SyncChoiceRow({ { title, StudioFont::sized(StudioFont::subheadline), true },
                                      { preview, StudioFont::sized(StudioFont::headline, QFont::DemiBold) } },
        true, m_body);
    row->setObjectName(identifier);
    row->setAccessibleName(title);
    row->setAccessibleDescription(preview);
    stack->addWidget(row);
    m_rows.push_back({ row, selection, std::move(allowed) });
    // A screen reader's toggle checks the row without a click; a click on the chosen row
    // unchecks it, and the refresh checks it again.
    connect(row, &QAbstractButton::toggled, this, [this, selection](bool checked) {
        // Unchecking leaves m_selected as it was. For example, with A chosen, a click on B sets
        // m_selected to B; refresh() then unchecks A, whose toggle calls refresh() again, and that
        // inner call finds the checks already matching and changes nothing.
        if (checked)
            m_selected = selection;
        refresh();
    });
}

// A scope whose pause is still unconfirmed counts as inactive even though it is listed as enabled.
// A model that is gone gives false.
bool WritingChoiceSheet::librarySyncActive() const
{
    return model() && model()->enabledScopes().contains(SyncScope::library)
        && !model()->unconfirmedPauses().contains(SyncScope::library);
}

// True for exactly one synced record, a style kept on this device and no adoption. One record with
// keptOnDevice false gives false, and so does the same record once an adoption exists. It widens
// the cloud row's test and picks the wording of the button, the alert and the result.
bool WritingChoiceSheet::singleSyncedChoice() const
{
    return m_review && m_review->records.size() == 1 && m_review->local.keptOnDevice && !m_review->adoption;
}

bool WritingChoiceSheet::isPause() const
{
    return m_selected && std::holds_alternative<SyncWritingPauseChoice>(*m_selected);
}

// Text of the selected style, looked up in the stored review by the selection's ID, not taken from
// the row. It therefore still works in showResult(), after the rows are deleted. Without a
// selection or review it is empty.
QString WritingChoiceSheet::selectionPreview() const
{
    if (!m_selected || !m_review)
        return {};
    if (const auto* pause = std::get_if<SyncWritingPauseChoice>(&*m_selected)) {
        if (*pause == SyncWritingPauseChoice::device)
            return syncValuePreviewText(m_review->local.value);
        if (m_review->adoption && m_review->adoption->chosenWritingStyle)
            return syncValuePreviewText(styleValue(*m_review->adoption->chosenWritingStyle));
        return {};
    }
    const auto& choice = std::get<SyncWritingChoice>(*m_selected).choice;
    if (const auto* cloud = std::get_if<SyncWritingChoice::Cloud>(&choice)) {
        const auto record = m_review->records.find(cloud->recordID);
        // A record ID not in the review is previewed like a record without a value.
        return syncValuePreviewText(record == m_review->records.end() ? std::nullopt : stateValue(record->second));
    }
    if (const auto* draft = std::get_if<SyncWritingChoice::FailedDraft>(&choice)) {
        const auto change = m_review->conflicts.find(draft->recordID);
        if (change != m_review->conflicts.end() && change->second.putValue())
            return syncValuePreviewText(*change->second.putValue());
        return {};
    }
    // Reached when the choice is neither a synced record nor a draft, which leaves the device's
    // own style.
    return syncValuePreviewText(m_review->local.value);
}

// May be called at any time after build() and any number of times. It can re-enter itself through
// a row's toggle, so it must not add or remove rows while it walks m_rows. Once the model is gone,
// the widgets stay as they last were.
void WritingChoiceSheet::refresh()
{
    if (!model())
        return;
    const bool loading = model()->loading();
    const bool active = librarySyncActive();
    // isPause() reads m_selected, so the selection has to be kept after success for the title to
    // be right.
    if (m_finished)
        m_title->setText(
            isPause() ? QStringLiteral("Style kept on this device") : QStringLiteral("Writing style saved"));
    // Looked up each time instead of held as a member: the notice does not exist before the review
    // arrives, and showResult() deletes it.
    if (QWidget* paused = m_body->findChild<QWidget*>(QStringLiteral("paused")))
        paused->setVisible(!active);
    for (const Row& row : m_rows) {
        // The row's own test is just one of four conditions. With sync active, one record, a kept
        // style, no adoption and no load or attempt under way, the synced row is enabled and the
        // device row is not.
        row.button->setEnabled(active && row.allowed() && !loading && !m_attempted);
        // With nothing selected the comparison is false for every row, so none is checked.
        row.button->setChecked(m_selected == row.selection);
    }
    m_loadFailure->setVisible(m_loadFailed);
    m_failure->setVisible(m_failed);
    m_done->setVisible(m_finished);
    m_confirm->setVisible(!m_finished);
    m_cancel->setVisible(!m_finished);
    // The pause wording goes first, because a pause is decided by the selection, while
    // singleSyncedChoice() looks only at the review.
    m_confirm->setText(isPause()   ? QStringLiteral("Keep style and pause…")
            : singleSyncedChoice() ? QStringLiteral("Use synced style…")
                                   : QStringLiteral("Use this style…"));
    m_confirm->setEnabled(m_review && m_selected && !loading && !m_attempted && active);
}

// Replaces the review's blocks with the outcome. m_review and m_selected must still be set, as the
// preview and the sentence come from them.
void WritingChoiceSheet::showResult()
{
    // Taking an item out of the layout does not delete its widget, so both are deleted here, the
    // widget first because it is reached through the item.
    while (QLayoutItem* item = m_bodyStack->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The rows point at buttons just deleted; the refresh() that follows in runChoice() would
    // otherwise use them.
    m_rows.clear();
    auto* result = new QWidget(m_body);
    auto* stack = new QVBoxLayout(result);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kSpacing);
    stack->addWidget(plainLabel(selectionPreview(), StudioFont::sized(kTitleFont, QFont::DemiBold), result));
    QString sentence = QStringLiteral("This device now uses your reviewed style. Other reviewed copies are queued in "
                                      "Synced items & Recently Deleted. Send the pending requests there to finish "
                                      "removing them.");
    if (isPause()) {
        sentence = QStringLiteral("Dictionary, snippets and style sync are paused on this device. Your selected style "
                                  "is kept here and will not upload when sync resumes. Automatic is unchanged.");
    } else if (singleSyncedChoice()) {
        sentence = QStringLiteral("This device now uses the reviewed synced style. Cloud data is unchanged.");
    }
    QLabel* said = plainLabel(sentence, StudioFont::sized(StudioFont::body), result);
    said->setObjectName(QStringLiteral("sync.writing.result"));
    stack->addWidget(said);
    m_bodyStack->addWidget(result);
    // Widgets added to a parent already on screen stay hidden until shown or until the layout next
    // runs.
    result->show();
}

// Only asks; nothing is sent until the alert's action calls applySelection(). The wording must fit
// what the selection will do: a pause keeps cloud copies, a single synced choice replaces the held
// style, and any other choice also discards drafts and queues removals.
void WritingChoiceSheet::confirm()
{
    if (!m_selected)
        return;
    const QString preview = selectionPreview();
    QString title = QStringLiteral("Use this writing style?");
    QString message = QStringLiteral("Use ") + preview
        + QStringLiteral(" and discard the other unsent changes shown here. Other reviewed synced styles will be "
                         "queued for removal, with 30-day recovery after deletion is confirmed. Automatic stays as it "
                         "is.");
    QString action = QStringLiteral("Use style");
    if (isPause()) {
        title = QStringLiteral("Keep this style and pause library sync?");
        message = QStringLiteral("Keep ") + preview
            + QStringLiteral(" on this device and pause dictionary, snippets and writing-style sync. No cloud copy is "
                             "changed. Automatic stays as it is.");
        action = QStringLiteral("Keep and pause");
    } else if (singleSyncedChoice()) {
        // Title and action keep their first wording here; only the consequence differs.
        message = QStringLiteral("Replace this device’s held style with ") + preview
            + QStringLiteral(". This does not change the cloud copy.");
    }
    // The callback holds the sheet weakly, as the alert's answer may come after the sheet is gone.
    QMessageBox* box = openQuestion(
        this, title, message, action,
        [self = QPointer(this)] {
            if (self)
                self->applySelection();
        },
        QStringLiteral("Cancel"), [] {});
    // The action button is recognised by its text, so this must compare with the same string that
    // was given to openQuestion.
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == action)
            button->setObjectName(QStringLiteral("sync.writing.apply"));
    }
}

void WritingChoiceSheet::applySelection()
{
    if (!m_selected || m_attempted)
        return;
    // Set before the task starts and not reset, so a second answer returns above and refresh()
    // disables the rows and the confirm button at once. After a failure the sheet has to be closed
    // and opened again to try anew.
    m_attempted = true;
    refresh();
    // The selection is copied, so the attempt carries out what was chosen at this moment.
    auto choosing = [self = QPointer(this), selection = *m_selected] { return runChoice(self, selection); };
    spawnDetached(std::move(choosing));
}

// Static, with a weak pointer in its frame, because the sheet may be closed and deleted during the
// wait. The pointer and isCurrent() are checked before the call and again after it, before any
// member is touched.
QCoro::Task<void> WritingChoiceSheet::loadReview(QPointer<WritingChoiceSheet> self)
{
    if (!self || !self->isCurrent())
        co_return;
    std::optional<SyncWritingChoiceReview> review;
    try {
        // Any exception, including the invalid-session one from a model that is gone, leaves
        // `review` empty, and that alone marks the load as failed.
        QCoro::Task<SyncWritingChoiceReview> reading = self->m_calls.review();
        review.emplace(co_await std::move(reading));
    } catch (...) {
    }
    if (!self || !self->isCurrent())
        co_return;
    self->m_loadFailed = !review;
    if (review)
        self->showReview(std::move(*review));
    else
        self->refresh();
}

// Follows the same pattern as loadReview(). It relies on m_review being set, which holds because
// rows, and so selections, exist only after showReview().
QCoro::Task<void> WritingChoiceSheet::runChoice(QPointer<WritingChoiceSheet> self, Selection selection)
{
    if (!self || !self->isCurrent())
        co_return;
    // Optional because the task comes from one of two calls. Each receives a copy of the review,
    // so the sheet keeps its own for the result text.
    std::optional<QCoro::Task<bool>> running;
    if (const auto* pause = std::get_if<SyncWritingPauseChoice>(&selection))
        running.emplace(self->m_calls.hold(*self->m_review, *pause));
    else
        running.emplace(self->m_calls.choose(*self->m_review, std::get<SyncWritingChoice>(selection)));
    const bool succeeded = co_await std::move(*running);
    if (!self || !self->isCurrent())
        co_return;
    // The flags are set before refresh(), which reads them to swap "Cancel" for "Done" or to show
    // the failure text. On failure the body keeps its rows, now disabled.
    self->m_finished = succeeded;
    self->m_failed = !succeeded;
    if (succeeded)
        self->showResult();
    self->refresh();
}

} // namespace cantomelle
