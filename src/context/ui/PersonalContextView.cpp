/*
 * Shows the saved context entries by section, lets the user tick some, and exports, shares, edits
 * or resets them. The model holds the document; its changed signal runs follow(), which sets the
 * controls, drops ticks for entries that are gone and rebuilds the rows. Ticks live in this view
 * alone, so whatever changes them must also refresh the count. Loading starts when the page is
 * shown and is cancelled when it is hidden. The asynchronous steps hold the page or the model
 * through a QPointer and test it before use, as either may be destroyed while they wait.
 */
#include "context/ui/PersonalContextView.h"

#include "context/ContextHistoryProviding.h"
#include "context/PersonalContextModel.h"
#include "context/ui/ContextEntryRow.h"
#include "context/ui/ContextExportPreview.h"
#include "context/ui/ContextSharingPanel.h"
#include "context/ui/PlainScrollArea.h"
#include "runtime/Clock.h"
#include "ui/ConfirmationBox.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int titleSize = 20;
constexpr int symbolSize = 14;
constexpr int emptySymbolSize = 40;

// The pixmap is rendered once, at the pixel ratio the parent has at this moment.
QLabel* symbolLabel(const QString& symbol, int size, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(Symbols::pixmap(symbol, size, color, parent->devicePixelRatioF()));
    return label;
}

// The two stretches centre the content vertically. The constructor relies on the closing stretch
// being the last item and on the layout being a QVBoxLayout.
QWidget* emptyState(QWidget* parent)
{
    auto* state = new QWidget(parent);
    state->setObjectName(QStringLiteral("context.empty"));
    auto* column = new QVBoxLayout(state);
    column->setSpacing(10);
    column->addStretch(1);
    column->addWidget(
        symbolLabel(QStringLiteral("text.badge.checkmark"), emptySymbolSize, studioSecondaryText(), state), 0,
        Qt::AlignHCenter);
    QLabel* title = plainLabel(QStringLiteral("Your context, in your words"),
        StudioFont::sized(StudioFont::title3, QFont::DemiBold), state);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    QLabel* description = plainLabel(QStringLiteral("Choose a few dictations, write what matters and review it before "
                                                    "sharing. Nothing is inferred or uploaded."),
        StudioFont::sized(StudioFont::callout), state);
    description->setAlignment(Qt::AlignHCenter);
    setTextColor(description, studioSecondaryText());
    column->addWidget(description);
    column->addStretch(1);
    return state;
}

QString exportLabel(std::size_t count)
{
    return QStringLiteral("Export %1").arg(count);
}

// Started on the next turn of the event loop, when the page may be gone.
QCoro::Task<void> loadWhileShown(QPointer<PersonalContextModel> model, CancelToken token)
{
    if (model)
        co_await model->load(std::move(token));
}

} // namespace

// The order matters: m_makeEditor is set before buildHeader(), which reads it to decide on the
// "New entry" button, and follow() comes last because it touches the widgets built before it.
// Without a factory the page offers no way to create or open an entry; without `sharing` there is
// no sharing panel.
PersonalContextView::PersonalContextView(ContextHistoryProviding& history, SaveLocationChooser& chooser,
    EditorFactory makeEditor, Sharing sharing, QWidget* parent)
    : QWidget(parent), m_model(new PersonalContextModel(history, this)), m_chooser(chooser),
      m_makeEditor(std::move(makeEditor))
{
    setObjectName(QStringLiteral("context.page"));
    setWindowTitle(QStringLiteral("Personal Context"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The header's row form must not hold the page wider than its column form needs.
    stack->setSizeConstraint(QLayout::SetNoConstraint);
    stack->addWidget(buildHeader());
    stack->addWidget(new HairlineDivider(this));

    m_emptyState = emptyState(this);
    if (m_makeEditor) {
        auto* start = new PrimaryButton(QStringLiteral("Choose sources"), true, m_emptyState);
        start->setObjectName(QStringLiteral("context.start"));
        connect(start, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
        auto* column = static_cast<QVBoxLayout*>(m_emptyState->layout());
        // Goes just before the closing stretch: the layout holds five items (stretch, symbol,
        // title, description, stretch), so the button is inserted at index 4 and stays centred
        // with the rest.
        column->insertWidget(column->count() - 1, start, 0, Qt::AlignHCenter);
    }
    stack->addWidget(m_emptyState, 1);
    QScrollArea* scroll = plainScrollArea(this);
    m_scroll = scroll;
    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("context.list"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(headerPadding, 8, headerPadding, 8);
    m_listLayout->setSpacing(0);
    // This stretch stays the last item for the life of the list and keeps a short list at the top.
    // rebuildEntries() counts on it being there.
    m_listLayout->addStretch(1);
    scroll->setWidget(m_list);
    // The page's own black or white shows through the list.
    m_list->setAutoFillBackground(false);
    stack->addWidget(scroll, 1);

    if (sharing) {
        // This lambda is a plain function that returns the model's task, not a coroutine, so
        // Cancelled is thrown by the call itself and not when the task is awaited. The selection
        // is read at the call, so ticks made after the panel was built count.
        stack->addWidget(new HairlineDivider(this));
        // The export of the entries ticked when Share is pressed.
        ContextSharingPanel::Prepare prepare = [view = QPointer(this)]() -> QCoro::Task<ContextExport> {
            if (!view)
                throw Cancelled {};
            return view->m_model->prepareExport(view->m_selected);
        };
        m_sharing = new ContextSharingPanel(
            std::make_shared<PersonalContextSharingModel>(std::move(sharing)), std::move(prepare), this);
        stack->addWidget(m_sharing);
    }
    stack->addWidget(new HairlineDivider(this));
    stack->addWidget(buildFooter());
    connect(m_model, &PersonalContextModel::changed, this, &PersonalContextView::follow);
    follow();
}

PersonalContextView::~PersonalContextView() = default;

QWidget* PersonalContextView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(headerPadding, headerPadding, headerPadding, headerPadding);
    column->setSpacing(headerSpacing);

    m_titleBlock = new QWidget(header);
    auto* titles = new QVBoxLayout(m_titleBlock);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(6);
    QLabel* title = plainLabel(QStringLiteral("Personal Context"), StudioFont::sized(titleSize, QFont::DemiBold), m_titleBlock);
    title->setWordWrap(false);
    titles->addWidget(title);
    QLabel* subtitle = plainLabel(QStringLiteral("Bring your context with you. You choose what leaves this device."),
        StudioFont::sized(StudioFont::callout), m_titleBlock);
    setTextColor(subtitle, studioSecondaryText());
    titles->addWidget(subtitle);

    m_buttons = new QWidget(header);
    auto* buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(headerSpacing);
    if (m_makeEditor) {
        auto* create = new PrimaryButton(QStringLiteral("New entry"), false, m_buttons);
        create->setObjectName(QStringLiteral("context.new"));
        create->setSymbol(QStringLiteral("plus"));
        connect(create, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
        buttons->addWidget(create);
    }
    // The zero is a placeholder until the first showSelectionCount(), which sets both the label
    // and whether the button can be pressed.
    m_export = new PrimaryButton(exportLabel(0), false, m_buttons);
    m_export->setObjectName(QStringLiteral("context.export"));
    static_cast<PrimaryButton*>(m_export)->setSymbol(QStringLiteral("square.and.arrow.up"));
    connect(m_export, &QPushButton::clicked, this, &PersonalContextView::exportSelected);
    buttons->addWidget(m_export);

    m_titleRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_titleRow->setSpacing(headerSpacing);
    m_titleRow->addWidget(m_titleBlock, 1, Qt::AlignTop);
    m_titleRow->addWidget(m_buttons, 0, Qt::AlignTop);
    column->addLayout(m_titleRow);

    m_messageRow = new QWidget(header);
    m_messageRow->setObjectName(QStringLiteral("context.error"));
    auto* message = new QHBoxLayout(m_messageRow);
    message->setContentsMargins(0, 0, 0, 0);
    message->setSpacing(8);
    message->addWidget(symbolLabel(QStringLiteral("exclamationmark.circle"), symbolSize, studioSecondaryText(), m_messageRow),
        0, Qt::AlignTop);
    // Starts empty; follow() fills it from the model and hides the whole row when there is no
    // message.
    m_messageText = plainLabel(QString(), StudioFont::sized(StudioFont::callout), m_messageRow);
    m_messageText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message->addWidget(m_messageText, 1, Qt::AlignTop);
    m_retry = new QPushButton(QStringLiteral("Retry"), m_messageRow);
    m_retry->setObjectName(QStringLiteral("context.retry"));
    connect(m_retry, &QPushButton::clicked, this, &PersonalContextView::reload);
    message->addWidget(m_retry, 0, Qt::AlignTop);
    column->addWidget(m_messageRow);

    m_progress = new QProgressBar(header);
    // An empty range makes Qt show a busy indicator in place of a percentage.
    m_progress->setRange(0, 0);
    m_progress->setMaximumSize(120, 6);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(QStringLiteral("Updating Personal Context"));
    column->addWidget(m_progress);
    return header;
}

QWidget* PersonalContextView::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(footerPadding, footerPadding, footerPadding, footerPadding);
    row->addWidget(symbolLabel(QStringLiteral("lock"), StudioFont::caption + 2, studioSecondaryText(), footer), 0,
        Qt::AlignTop);
    QLabel* stored = plainLabel(QStringLiteral("Stored on this device"), StudioFont::sized(StudioFont::caption), footer);
    stored->setWordWrap(false);
    setTextColor(stored, studioSecondaryText());
    row->addWidget(stored, 0, Qt::AlignTop);
    row->addStretch(1);

    m_manage = new QToolButton(footer);
    m_manage->setObjectName(QStringLiteral("context.manage"));
    m_manage->setText(QStringLiteral("Manage"));
    m_manage->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_manage);
    connect(menu->addAction(QStringLiteral("Reload saved context")), &QAction::triggered, this, &PersonalContextView::reload);
    m_resetAction = menu->addAction(QStringLiteral("Reset Personal Context\u2026"));
    connect(m_resetAction, &QAction::triggered, this, &PersonalContextView::askToReset);
    m_manage->setMenu(menu);
    row->addWidget(m_manage, 0, Qt::AlignTop);
    return footer;
}

ContextExportPreview* PersonalContextView::preview() const
{
    return m_preview;
}

QDialog* PersonalContextView::editor() const
{
    return m_editor;
}

// Checks the state again although the buttons are disabled while busy, because a row's request
// arrives through the event queue and the model may have become busy or unreadable since the
// click. A null `entry` starts a new one. An editor still open is closed before the next is made.
void PersonalContextView::openEditor(std::optional<ContextEntry> entry)
{
    if (!m_makeEditor || m_model->busy() || !m_model->readable())
        return;
    if (m_editor)
        m_editor->close();
    m_editor = m_makeEditor(*m_model, std::move(entry), this);
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor->open();
}

bool PersonalContextView::wideHeader() const
{
    return m_titleRow->direction() == QBoxLayout::LeftToRight;
}

// A title block needing 300 and buttons needing 200 fit side by side once the page is at least 500
// + headerSpacing + 2 * headerPadding wide. Below that the buttons move under the title.
void PersonalContextView::layOutHeader()
{
    // The row form whenever the title and the buttons fit side by side.
    const int needed = m_titleBlock->minimumSizeHint().width() + headerSpacing + m_buttons->sizeHint().width();
    const bool wide = needed <= width() - 2 * headerPadding;
    m_titleRow->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // In the column form a horizontal alignment is needed, or the button block would be stretched
    // across the page.
    m_titleRow->setAlignment(m_buttons, wide ? Qt::AlignTop : Qt::AlignLeft);
}

// Brings the whole page in line with the model. It can be called at any time after construction
// and in any state, since it derives everything from the model and m_selected.
void PersonalContextView::follow()
{
    const bool busy = m_model->busy();
    const bool readable = m_model->readable();
    const std::optional<QString>& message = m_model->message();
    m_messageRow->setVisible(message.has_value());
    m_messageText->setText(message.value_or(QString()));
    // Tied to readability and not to the message: a message about a readable document appears
    // without Retry.
    m_retry->setVisible(!readable);
    m_progress->setVisible(busy);
    m_buttons->setEnabled(!busy && readable);
    // Stays enabled when the document is unreadable, so that its reload action can still be
    // reached; only the reset is withheld then.
    m_manage->setEnabled(!busy);
    m_resetAction->setEnabled(readable && !m_model->document().entries.empty());
    if (m_sharing)
        m_sharing->setLocked(busy || !readable);

    std::vector<QUuid> ids;
    for (const ContextEntry& entry : m_model->document().entries)
        ids.push_back(entry.id);
    // Skipped on the first pass, when there is no earlier list to compare with. Afterwards, if A
    // and B were shown and ticked and the document now holds only A, B is dropped here. This
    // precedes the rebuild and the count, so both see one ticked entry.
    if (m_shownOnce && ids != m_shownIDs)
        pruneSelection();
    m_shownOnce = true;
    m_shownIDs = std::move(ids);
    rebuildEntries();
    showSelectionCount();
}

void PersonalContextView::pruneSelection()
{
    std::erase_if(m_selected, [this](const QUuid& id) { return !m_model->document().find(id); });
}

// Called after each change to m_selected, so that the export label, its enabled state and the
// sharing panel agree on the number.
void PersonalContextView::showSelectionCount()
{
    m_export->setText(exportLabel(m_selected.size()));
    m_export->setEnabled(!m_selected.empty());
    if (m_sharing)
        m_sharing->setSelectedCount(m_selected.size());
}

void PersonalContextView::rebuildEntries()
{
    const PersonalContext& document = m_model->document();
    // An unreadable document is not treated as an empty one: the list is shown, not the invitation
    // to begin.
    const bool empty = m_model->readable() && document.entries.empty();
    m_emptyState->setVisible(empty);
    m_scroll->setVisible(!empty);

    // Stops at one item to leave the stretch in place. A layout item does not own its widget, so
    // each is deleted separately. The rows go at once, not on a later turn of the event loop.
    while (m_listLayout->count() > 1) {
        QLayoutItem* item = m_listLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    // Read once, so that all rows are built against the same moment.
    const double now = Clock::current().date();
    const bool enabled = !m_model->busy() && m_model->readable();
    int at = 0;
    // Sections follow the order of allCases, entries keep the document's order within them, and a
    // section without entries gets no header. With two entries in the first section and one in the
    // third, the header is at 0, rows at 1 and 2, the next header at 3 with the wider top margin
    // of 16, and its row at 4.
    for (const ContextSection section : allCases<ContextSection>()) {
        bool headed = false;
        for (const ContextEntry& entry : document.entries) {
            if (entry.section != section)
                continue;
            if (!headed) {
                QLabel* header = plainLabel(label(section), StudioFont::sized(StudioFont::headline, QFont::DemiBold), m_list);
                header->setObjectName(QStringLiteral("context.section.") + rawValue(section));
                header->setContentsMargins(0, at == 0 ? 4 : 16, 0, 4);
                m_listLayout->insertWidget(at++, header);
                headed = true;
            }
            auto* row = new ContextEntryRow(entry, m_selected.contains(entry.id), now, m_list);
            row->setEnabled(enabled);
            // Captures the id by value, as the handler outlives the loop. A tick updates the count
            // without rebuilding the list, so the row that is calling is not deleted under itself.
            row->onTick = [this, id = entry.id](bool ticked) {
                if (ticked)
                    m_selected.insert(id);
                else
                    m_selected.erase(id);
                showSelectionCount();
            };
            if (m_makeEditor) {
                // Queued: the editor's changes rebuild the list, this row among them.
                row->onOpen = [this, entry] {
                    // With `this` as the context, Qt drops the queued call if the page is
                    // destroyed first.
                    QMetaObject::invokeMethod(this, [this, entry] { openEditor(entry); }, Qt::QueuedConnection);
                };
            }
            m_listLayout->insertWidget(at++, row);
        }
    }
}

void PersonalContextView::reload()
{
    auto load = [model = QPointer(m_model)](CancelToken token) { return loadWhileShown(model, std::move(token)); };
    m_load = spawn(std::move(load));
}

// Copies the selection at the press, so ticks changed while the export is prepared do not alter
// it.
void PersonalContextView::exportSelected()
{
    auto run = [view = QPointer(this), selected = m_selected] { return runExport(view, selected); };
    m_work = spawn(std::move(run));
}

// Takes its arguments by value, so the coroutine's frame keeps its own copies and does not depend
// on the lambda that started it.
QCoro::Task<void> PersonalContextView::runExport(QPointer<PersonalContextView> view, std::set<QUuid> selected)
{
    if (!view)
        co_return;
    std::optional<ContextExport> prepared;
    try {
        prepared = co_await view->m_model->prepareExport(std::move(selected));
    } catch (...) {
        // The model's message says why.
        co_return;
    }
    // The page may have been destroyed during the await, so the pointer is tested again before the
    // preview is given it as parent.
    if (!view)
        co_return;
    view->m_preview = new ContextExportPreview(std::move(*prepared), view->m_chooser, view);
    view->m_preview->open();
}

// Nothing is removed until the confirming callback runs; cancelling does nothing.
void PersonalContextView::askToReset()
{
    openConfirmation(this, QStringLiteral("Reset Personal Context?"),
        QStringLiteral("This removes all saved statements and approvals on this device. Dictation history and copies "
                       "you already exported are kept."),
        QStringLiteral("Reset Personal Context"),
        [view = QPointer(this)] {
            if (!view)
                return;
            auto run = [view] { return runReset(view); };
            view->m_work = spawn(std::move(run));
        },
        QStringLiteral("Cancel"), [] {});
}

QCoro::Task<void> PersonalContextView::runReset(QPointer<PersonalContextView> view)
{
    if (!view)
        co_return;
    co_await view->m_model->perform(PersonalContextModel::resetAll());
    if (!view)
        co_return;
    // Emptied whether or not the reset went through.
    view->m_selected.clear();
    // Clearing the set does not make the model signal, so the rows and the count are refreshed by
    // hand.
    view->follow();
}

void PersonalContextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), PrimaryButton::isDarkScheme(palette()) ? Qt::black : Qt::white);
}

void PersonalContextView::changeEvent(QEvent* event)
{
    // The background colour is chosen from the palette while painting, so a switch between light
    // and dark needs a repaint.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void PersonalContextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutHeader();
}

// Each showing reads the saved context again. The header is laid out here too, so its form matches
// the width at which the page appears.
void PersonalContextView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    layOutHeader();
    reload();
}

void PersonalContextView::hideEvent(QHideEvent* event)
{
    // Only the load is cancelled. An export or a reset under way is held in m_work and is not
    // touched by hiding the page.
    m_load.cancel();
    QWidget::hideEvent(event);
}

} // namespace cantomelle
