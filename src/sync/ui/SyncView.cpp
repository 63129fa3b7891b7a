/*
 * Builds the page once and afterwards only updates it: the model's change signal and the page's
 * own state changes both lead to one refresh, which sets visibility, enabled state and texts. User
 * actions run as static coroutines that hold guarded pointers and the presentation ID taken when
 * they began. After waiting, those that report back to the page compare that ID with the model's
 * current one and drop a result that belongs to an earlier presentation. The error line and the
 * reviewing flag are shared by these paths and are cleared together whenever a presentation
 * starts.
 */
#include "sync/ui/SyncView.h"

#include "runtime/JsonCoding.h"
#include "runtime/TaskHandle.h"
#include "sync/client/SyncClient.h"
#include "sync/client/SyncModel.h"
#include "sync/ui/SyncConflictSheet.h"
#include "sync/ui/SyncScopeRow.h"
#include "sync/ui/SyncScreenLook.h"
#include "sync/ui/SyncStatusBlock.h"
#include "sync/ui/SyncStorageSection.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace cantomelle {

namespace {

constexpr int kPadding = 24;
constexpr int kSectionSpacing = 28;
constexpr int kHeaderSpacing = 12;
constexpr int kBrandSpacing = 10;
constexpr int kRowSpacing = 20;
constexpr int kHistorySpacing = 8;
constexpr int kWritingSpacing = 10;
constexpr int kChangedSpacing = 12;
constexpr int kClosingSpacing = 8;
constexpr int kSymbol = 14;
// The order here is both the order of the rows on the page and the order in which syncScopes
// passes over them. The count must match the size of m_rows, which is indexed by the same
// positions.
constexpr std::array kScopes { SyncScope::library, SyncScope::history, SyncScope::preferences };

const QString kItemFailed
    = QStringLiteral("This item could not be reviewed. Sync again, then retry. No replacement was requested.");

// The pixmap is rendered for the parent's device pixel ratio at build time, then scaled into the
// fixed logical size, so a 28 by 28 picture on a ratio of 2 has 56 by 56 pixels to draw from.
QWidget* picture(const QString& resource, QSize size, QWidget* parent)
{
    auto* image = new QLabel(parent);
    image->setFixedSize(size);
    image->setScaledContents(true);
    image->setPixmap(QIcon(resource).pixmap(size, parent->devicePixelRatioF()));
    image->setAccessibleName(QString());
    return image;
}

QVBoxLayout* stacked(QWidget* widget, int spacing)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

QLabel* title2(const QString& text, QWidget* parent)
{
    return SyncScreenLook::text(text, StudioFont::sized(StudioFont::title2, QFont::DemiBold), parent);
}

QLabel* secondary(const QString& text, QWidget* parent)
{
    return SyncScreenLook::text(text, StudioFont::sized(StudioFont::body), parent, true);
}

} // namespace

// m_presentation starts at the model's current ID, so the refresh at the end does not take the
// first state for a new presentation. That refresh must stay last because it uses the widgets that
// the build methods store in members.
SyncView::SyncView(SyncModel& model, bool isPreview, PrivacyEntryFactory privacyEntry, QWidget* parent)
    : QWidget(parent), m_model(&model), m_presentation(model.presentationID())
{
    setObjectName(QStringLiteral("sync.view"));
    setWindowTitle(QStringLiteral("Sync"));
    SyncScreenLook::apply(this);
    auto* outer = stacked(this, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sync.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto* content = new QWidget;
    SyncScreenLook::apply(content);
    // The page takes the width up to columnWidth, and the stretches on both sides share what is
    // left. With 1000 available, the margins leave 952, the column takes 760 and each side gets
    // 96.
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    auto* page = new QWidget(content);
    page->setObjectName(QStringLiteral("sync.column"));
    page->setMaximumWidth(columnWidth);
    centring->addStretch(0);
    centring->addWidget(page, 1);
    centring->addStretch(0);
    auto* column = stacked(page, kSectionSpacing);
    column->addWidget(buildHeader(isPreview, page));

    auto* rows = new QWidget(page);
    auto* rowColumn = stacked(rows, kRowSpacing);
    for (std::size_t index = 0; index < kScopes.size(); ++index) {
        // Dividers stand between rows only, so the first row has none above it.
        if (index > 0)
            rowColumn->addWidget(new HairlineDivider(rows));
        m_rows[index] = new SyncScopeRow(kScopes[index], rows);
        connect(m_rows[index], &SyncScopeRow::tapped, this, &SyncView::tapScope);
        rowColumn->addWidget(m_rows[index]);
    }
    column->addWidget(rows);
    column->addWidget(buildHistoryButtons(page));
    column->addWidget(new HairlineDivider(page));
    m_status = new SyncStatusBlock(page);
    connect(m_status, &SyncStatusBlock::syncNowClicked, this, &SyncView::syncNow);
    column->addWidget(m_status);
    column->addWidget(new SyncStorageSection(model, page));
    // An empty std::function tests false here; calling it would throw.
    if (privacyEntry) {
        m_privacyEntry = privacyEntry(model, page);
        column->addWidget(m_privacyEntry);
    }
    column->addWidget(buildWritingSection(page));
    column->addWidget(buildChangedSection(page));
    column->addWidget(buildClosingText(page));
    column->addStretch(1);
    // The scroll area takes ownership of the content, which was created without a parent. The
    // content gets its layout and children before this call, because a layout added afterwards
    // would not make it visible.
    scroll->setWidget(content);

    connect(&model, &SyncModel::changed, this, &SyncView::refresh);
    refresh();
}

// What goes with the page (a storage check reset by its section, a reload cancelled) may
// change the model while the page is half taken down: it no longer hears the model.
SyncView::~SyncView()
{
    // This has to happen in the destructor body: members such as m_reloading, and then the child
    // widgets, are destroyed only after it ends. Only the connections from the model to this page
    // are cut, not those the children made for themselves.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
}

// Null before the first review is opened, and again once the sheet has been destroyed, since the
// member is a guarded pointer.
SyncConflictSheet* SyncView::conflictSheet() const
{
    return m_conflictSheet.data();
}

QWidget* SyncView::buildHeader(bool isPreview, QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* column = stacked(header, kHeaderSpacing);
    auto* brand = new QHBoxLayout;
    brand->setSpacing(kBrandSpacing);
    brand->addWidget(picture(QStringLiteral(":/ui/BrandMarkBlue.svg"), QSize(28, 28), header), 0, Qt::AlignVCenter);
    brand->addWidget(picture(QStringLiteral(":/ui/BrandWordmarkBlue.svg"), QSize(156, 32), header), 0, Qt::AlignVCenter);
    brand->addStretch(1);
    column->addLayout(brand);
    QLabel* title = SyncScreenLook::text(QStringLiteral("Your words, across devices"),
        StudioFont::sized(SyncScreenLook::largeTitle, QFont::DemiBold), header);
    title->setObjectName(QStringLiteral("sync.title"));
    title->setAccessibleName(title->text());
    column->addWidget(title);
    column->addWidget(secondary(
        QStringLiteral("While you’re signed in, these sync on every device with your Cantomelle account."), header));
    // The notice is decided once, at construction; nothing in refresh shows or hides it later.
    if (isPreview) {
        auto* label = new QWidget(header);
        label->setObjectName(QStringLiteral("sync.preview"));
        label->setAccessibleName(QStringLiteral("Preview · sample data · no cloud connection"));
        auto* line = new QHBoxLayout(label);
        line->setContentsMargins(0, 0, 0, 0);
        auto* mark = new QLabel(label);
        mark->setPixmap(Symbols::pixmap(QStringLiteral("eye"), kSymbol, studioAccent(), devicePixelRatioF()));
        mark->setAccessibleName(QString());
        line->addWidget(mark);
        QLabel* words = SyncScreenLook::text(
            QStringLiteral("Preview · sample data · no cloud connection"), StudioFont::sized(StudioFont::footnote), label);
        setTextColor(words, studioAccent());
        line->addWidget(words, 1);
        column->addWidget(label);
    }
    return header;
}

QWidget* SyncView::buildHistoryButtons(QWidget* parent)
{
    m_historyButtons = new QWidget(parent);
    auto* column = stacked(m_historyButtons, kHistorySpacing);
    m_recent = SyncScreenLook::button(
        QStringLiteral("Choose recent history…"), QStringLiteral("sync.history.choose"), m_historyButtons);
    m_archive = SyncScreenLook::button(
        QStringLiteral("Choose imported history…"), QStringLiteral("sync.archive.choose"), m_historyButtons);
    for (QPushButton* button : { m_recent, m_archive }) {
        button->setFont(StudioFont::sized(StudioFont::title3));
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    // Both buttons raise the same signal, and the flag tells them apart: false for recent history,
    // true for imported history.
    connect(m_recent, &QPushButton::clicked, this, [this] { Q_EMIT historySelectionRequested(false); });
    connect(m_archive, &QPushButton::clicked, this, [this] { Q_EMIT historySelectionRequested(true); });
    return m_historyButtons;
}

QWidget* SyncView::buildWritingSection(QWidget* parent)
{
    m_writing = new QWidget(parent);
    m_writing->setObjectName(QStringLiteral("sync.writing"));
    auto* column = stacked(m_writing, kWritingSpacing);
    // The title starts empty because its wording depends on the model; refreshWriting sets it
    // before the section is shown.
    m_writingTitle = title2(QString(), m_writing);
    m_writingTitle->setObjectName(QStringLiteral("title"));
    column->addWidget(m_writingTitle);
    column->addWidget(secondary(
        QStringLiteral("Compare your manual style with the synced choices. Automatic stays on this device."), m_writing));
    m_writingButton = SyncScreenLook::button(QStringLiteral("Review writing styles"), QStringLiteral("sync.writing.open"),
        m_writing, QStringLiteral("textformat"), true);
    connect(m_writingButton, &QPushButton::clicked, this, [this] { Q_EMIT writingChoiceRequested(); });
    column->addWidget(m_writingButton);
    m_writingFootnote = SyncScreenLook::text(QStringLiteral("Reviewed copies are waiting in Synced items & Recently "
                                                            "Deleted. Send pending requests there to finish removing them."),
        StudioFont::sized(StudioFont::footnote), m_writing, true);
    m_writingFootnote->setObjectName(QStringLiteral("footnote"));
    column->addWidget(m_writingFootnote);
    return m_writing;
}

QWidget* SyncView::buildChangedSection(QWidget* parent)
{
    m_changed = new QWidget(parent);
    m_changed->setObjectName(QStringLiteral("sync.changed"));
    auto* column = stacked(m_changed, kChangedSpacing);
    column->addWidget(title2(QStringLiteral("Choose which copy to keep"), m_changed));
    column->addWidget(secondary(
        QStringLiteral("Review the words on this device alongside the synced copy before replacing either."), m_changed));
    // This holder starts without buttons. refreshChanged adds them as needed and finds the holder
    // again as the parent widget of m_changedRows.
    auto* rows = new QWidget(m_changed);
    m_changedRows = stacked(rows, kChangedSpacing);
    column->addWidget(rows);
    m_moreFootnote = SyncScreenLook::text(QStringLiteral("More items will appear as you finish these reviews."),
        StudioFont::sized(StudioFont::footnote), m_changed);
    m_moreFootnote->setObjectName(QStringLiteral("more"));
    column->addWidget(m_moreFootnote);
    return m_changed;
}

QWidget* SyncView::buildClosingText(QWidget* parent)
{
    auto* closing = new QWidget(parent);
    auto* column = stacked(closing, kClosingSpacing);
    column->addWidget(SyncScreenLook::text(
        QStringLiteral("You stay in control"), StudioFont::sized(StudioFont::headline, QFont::DemiBold), closing));
    column->addWidget(secondary(
        QStringLiteral("A word you remove on one device is removed on every device. Pausing sync affects only this "
                       "device and keeps existing copies. Microphone, keyboard and other device settings stay local."),
        closing));
    return closing;
}

// Brings the whole page in line with the model. The presentation is compared first because
// starting a new one clears the message and the reviewing flag, both of which are read further
// down.
void SyncView::refresh()
{
    if (!m_model)
        return;
    if (m_model->presentationID() != m_presentation)
        startPresentation();
    const SyncModel& model = *m_model;
    const bool client = model.hasClient();
    const bool loading = model.loading();
    for (SyncScopeRow* row : m_rows)
        row->showState(model.enabledScopes().contains(row->scope()), model.unconfirmedPauses().contains(row->scope()),
            client, loading);
    m_historyButtons->setVisible(model.enabledScopes().contains(SyncScope::history));
    // Choosing history is held back while a review is loading, while the model is loading, and
    // while a pause of the history scope is still unconfirmed.
    const bool historyUsable = !m_reviewing && !loading && !model.unconfirmedPauses().contains(SyncScope::history);
    m_recent->setEnabled(historyUsable);
    m_archive->setEnabled(historyUsable);
    m_status->showState(model, m_message);
    refreshWriting();
    refreshChanged();
}

void SyncView::refreshWriting()
{
    const SyncModel& model = *m_model;
    m_writing->setVisible(!model.writingGroupIDs().empty());
    // isHidden() reports the section's own flag, as just set. isVisible() would also be false
    // while the page itself is not on screen, as in the refresh made by the constructor, and the
    // texts would then be left unset.
    if (m_writing->isHidden())
        return;
    m_writingTitle->setText(model.heldWritingChoiceID() ? QStringLiteral("Writing style kept on this device")
                                                        : QStringLiteral("Your writing style needs a choice"));
    // While a removal request for writing preferences is waiting, the button is disabled and the
    // footnote explains where to finish it.
    const bool pending = writingRequestPending();
    m_writingButton->setEnabled(!m_reviewing && !model.loading() && !pending);
    m_writingFootnote->setVisible(pending);
}

// Shows up to mostChangedRows conflicts that do not belong to the writing section, which has its
// own entry. The list of IDs is compared with the one last shown, so an unrelated model change
// leaves the names and visibility of the buttons alone.
void SyncView::refreshChanged()
{
    const SyncModel& model = *m_model;
    // Sorted as their upper-case text is.
    std::vector<QUuid> shown;
    for (const QUuid& id : model.conflictIDs()) {
        if (shown.size() == std::size_t(mostChangedRows))
            break;
        if (!model.writingGroupIDs().contains(id))
            shown.push_back(id);
    }
    const bool any = std::any_of(model.conflictIDs().begin(), model.conflictIDs().end(),
        [&](const QUuid& id) { return !model.writingGroupIDs().contains(id); });
    m_changed->setVisible(any);
    if (shown != m_shownIDs) {
        // Rows are kept and given the new items: building 64 buttons anew takes longer than a frame.
        QWidget* rows = m_changedRows->parentWidget();
        // The pool grows to the longest list shown so far and is not shrunk, so it stays within
        // mostChangedRows buttons.
        while (m_reviewButtons.size() < shown.size()) {
            const std::size_t index = m_reviewButtons.size();
            QPushButton* button = SyncScreenLook::button(
                QStringLiteral("Review a changed item"), QString(), rows, QStringLiteral("doc.on.doc"), true);
            button->setFlat(true);
            // The button remembers its position, not an ID, because a later refresh may give the
            // same button another item. The ID is looked up at the click, and the bounds check
            // covers a position that is no longer in use.
            connect(button, &QPushButton::clicked, this, [this, index] {
                if (index < m_shownIDs.size())
                    openConflict(m_shownIDs[index]);
            });
            m_changedRows->addWidget(button);
            m_reviewButtons.push_back(button);
        }
        // Going from three items to one keeps three buttons: the first takes the remaining item's
        // name, and the other two lose theirs and are hidden.
        for (std::size_t index = 0; index < m_reviewButtons.size(); ++index) {
            QPushButton* button = m_reviewButtons[index];
            const bool used = index < shown.size();
            button->setObjectName(used ? QStringLiteral("sync.review.") + uuidString(shown[index]) : QString());
            // At once, not on the layout's next turn.
            button->setVisible(used);
        }
        // Moved only after the loop above, which still reads the new list.
        m_shownIDs = std::move(shown);
    }
    const bool usable = !m_reviewing && !model.loading();
    // Done on every refresh, outside the comparison above, because loading and reviewing can
    // change while the list stays the same.
    for (QPushButton* button : m_reviewButtons)
        button->setEnabled(usable);
    m_moreFootnote->setVisible(model.conflictIDs().size() > std::size_t(mostChangedRows));
}

// Looks only at the kind of each request, so one request for writing preferences is enough
// whichever record it concerns.
bool SyncView::writingRequestPending() const
{
    const auto& requests = m_model->privacyRequests();
    return std::any_of(requests.begin(), requests.end(),
        [](const SyncPrivacyDeletion& request) { return request.kind == SyncValue::Kind::writingPreferences; });
}

// Needs a live model, which both paths to it check first. It does not redraw: refresh goes on to
// do so after calling startPresentation, and showEvent calls refresh itself.
void SyncView::resetPresentation()
{
    // Stored before anything else, so that a refresh triggered by closing the sheet finds the IDs
    // equal and does not start the presentation again.
    m_presentation = m_model->presentationID();
    if (m_conflictSheet)
        m_conflictSheet->reject();
    m_message.reset();
    m_reviewing = false;
}

// Each showing and each new presentation start from a clean screen and the model's current
// privacy state; a newer start replaces the reload before it, and hiding the page ends it.
void SyncView::startPresentation()
{
    resetPresentation();
    // A hidden page clears its state but loads nothing; the next showEvent starts the reload.
    if (!isVisible())
        return;
    // The lambda copies the guarded model pointer and captures nothing of the page, so the reload
    // does not depend on the page's lifetime.
    auto reloading = [model = m_model](CancelToken token) { return reloadPrivacy(model, token); };
    m_reloading = spawn(std::move(reloading));
}

QCoro::Task<void> SyncView::reloadPrivacy(QPointer<SyncModel> model, CancelToken token)
{
    if (!model)
        co_return;
    QCoro::Task<void> refreshing = model->refreshPrivacy(token);
    co_await std::move(refreshing);
}

void SyncView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. They must not count as a new showing, or the open sheet and the message would be
    // lost.
    if (event->spontaneous() || !m_model)
        return;
    // Qt already reports the widget as visible during its show event, so the reload passes the
    // visibility check. The refresh then draws the cleared state.
    startPresentation();
    refresh();
}

void SyncView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising the window is spontaneous and lets the reload go on; hiding the page within the
    // application ends it.
    if (!event->spontaneous())
        m_reloading.reset();
}

// An empty optional removes the line. The refresh also draws other state that the caller has just
// changed, such as m_reviewing. If the model has moved to a new presentation by then, that refresh
// clears the message again.
void SyncView::setMessage(std::optional<QString> message)
{
    m_message = std::move(message);
    refresh();
}

void SyncView::tapScope(SyncScope scope, bool pausing)
{
    if (!m_model)
        return;
    // Pausing comes before the connection check, so it can be requested without a client or during
    // loading. The task is detached and no handle is kept, so hiding the page does not stop it.
    if (pausing) {
        auto pausingTask = [model = m_model, scope] { return pause(model, scope); };
        spawnDetached(std::move(pausingTask));
        return;
    }
    // This check also protects the client access below.
    if (!m_model->hasClient() || m_model->loading()) {
        setMessage(QStringLiteral("Check your account connection, then try again."));
        return;
    }
    // Taken at the tap, before the task runs, so the confirmation carries the account identity and
    // generation of that moment and not whatever is current later.
    const QUuid identity = m_model->client()->identity();
    const QUuid generation = m_model->generation();
    setMessage(std::nullopt);
    auto turning = [view = QPointer(this), model = m_model, presentation = m_model->presentationID(), scope, identity,
                       generation] { return turnOn(view, model, presentation, scope, identity, generation); };
    spawnDetached(std::move(turning));
}

QCoro::Task<void> SyncView::pause(QPointer<SyncModel> model, SyncScope scope)
{
    if (!model)
        co_return;
    QCoro::Task<void> pausing = model->pauseScope(scope);
    co_await std::move(pausing);
}

// Sends the confirmation and reports only a refusal. Success needs no message here, because the
// page redraws from the model's change signal.
QCoro::Task<void> SyncView::turnOn(QPointer<SyncView> view, QPointer<SyncModel> model, QUuid presentation,
    SyncScope scope, QUuid identity, QUuid generation)
{
    if (!model)
        co_return;
    QCoro::Task<bool> applying = model->applyConfirmation(SyncModel::Confirmation { identity, generation, scope });
    const bool turnedOn = co_await std::move(applying);
    // The page, the model or the presentation may have gone while this waited. The pointers are
    // tested before use, and a refusal from an earlier presentation stays silent.
    if (!turnedOn && view && model && model->presentationID() == presentation)
        view->setMessage(QStringLiteral("Sync was not turned on. Wait for the current check to finish, then try again."));
}

void SyncView::syncNow()
{
    if (!m_model)
        return;
    auto syncing = [model = m_model, presentation = m_model->presentationID()] { return syncScopes(model, presentation); };
    spawnDetached(std::move(syncing));
}

// Runs the enabled scopes one after another, waiting for each pass before starting the next. The
// model is read again on every turn: if history is switched off while library is running, history
// is skipped. A new presentation ends the run before the next enabled scope starts.
QCoro::Task<void> SyncView::syncScopes(QPointer<SyncModel> model, QUuid presentation)
{
    for (const SyncScope scope : kScopes) {
        if (!model)
            co_return;
        if (!model->enabledScopes().contains(scope))
            continue;
        if (model->presentationID() != presentation)
            co_return;
        QCoro::Task<void> passing = model->syncScopeNow(scope);
        co_await std::move(passing);
    }
}

void SyncView::openConflict(const QUuid& recordID)
{
    if (!m_model)
        return;
    // Set before setMessage, whose refresh then disables the review buttons so that a second click
    // cannot start another load. The same call removes an earlier error.
    m_reviewing = true;
    setMessage(std::nullopt);
    auto loading = [view = QPointer(this), model = m_model, presentation = m_model->presentationID(), recordID] {
        return loadConflict(view, model, presentation, recordID);
    };
    spawnDetached(std::move(loading));
}

QCoro::Task<void> SyncView::loadConflict(QPointer<SyncView> view, QPointer<SyncModel> model, QUuid presentation, QUuid recordID)
{
    if (!model)
        co_return;
    std::optional<SyncConflictReview> review;
    // A failed read becomes an empty optional, so one test below separates a review that can be
    // shown from the error line.
    try {
        QCoro::Task<SyncConflictReview> reading = model->reviewConflict(recordID);
        review = co_await std::move(reading);
    } catch (...) {
        review.reset();
    }
    // A result from an earlier presentation is dropped without touching m_reviewing, which
    // resetPresentation clears and a newer load may have set again.
    if (!view || !model || model->presentationID() != presentation)
        co_return;
    view->m_reviewing = false;
    if (review)
        view->presentConflict(std::move(*review));
    else
        view->setMessage(kItemFailed);
    // Needed when the review was loaded: presentConflict does not refresh, and the buttons would
    // stay disabled although m_reviewing is already false.
    view->refresh();
}

// Takes over the review and replaces a sheet that is still open, so the page tracks one sheet at a
// time. The page is the new sheet's parent and destroys it at the latest with itself.
void SyncView::presentConflict(SyncConflictReview review)
{
    if (m_conflictSheet)
        m_conflictSheet->reject();
    m_conflictSheet = new SyncConflictSheet(*m_model, std::move(review), this);
    m_conflictSheet->resize(m_conflictSheet->sizeHint());
    // open() returns at once instead of waiting for an answer, so loadConflict can go on to its
    // final refresh while the sheet is showing.
    m_conflictSheet->open();
}

} // namespace cantomelle
