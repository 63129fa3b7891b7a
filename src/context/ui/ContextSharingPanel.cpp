/*
 * Builds the section's fixed widgets once and redraws its rows from the model whenever that
 * reports a change. follow() decides which widgets show and ends in rebuildRows(), which also runs
 * when the ticked count or the lock changes. The row buttons call back into offerShare(),
 * askToStop() and retry(). A share first awaits the export, then opens a sheet whose confirm
 * callback starts the model operation; a stop starts its operation from a dialog. Operations
 * started through runOnModel() hold the model themselves, so they can outlive the panel.
 */
#include "context/ui/ContextSharingPanel.h"

#include "context/ui/ContextShareConfirmation.h"
#include "context/ui/ContextSharingRow.h"
#include "ui/ConfirmationBox.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

QColor boxFill(bool dark)
{
    return dark ? QColor(17, 17, 19) : QColor(247, 247, 245);
}

// Also the colour of the dividers that rebuildRows() puts between rows, so those lines match the
// border.
QColor boxOutline(bool dark)
{
    return dark ? QColor(41, 41, 45) : QColor(229, 229, 229);
}

// The rows on a rounded fill, outlined.
class RowsBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool dark = PrimaryButton::isDarkScheme(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Moved in by half a pixel so the one-pixel pen, centred on the path, stays inside the
        // widget: in a box 200 wide the path runs from 0.5 to 199.5 and the stroke covers 0 to
        // 200.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        painter.fillPath(path, boxFill(dark));
        painter.setPen(QPen(boxOutline(dark), 1));
        painter.drawPath(path);
    }
};

// Takes the model and the operation by value: the coroutine's frame keeps both until the awaited
// task ends, so a task may refer to what the operation captured. References here would dangle once
// the caller returned.
template <class Operation>
QCoro::Task<void> runHeld(std::shared_ptr<PersonalContextSharingModel> model, Operation operation)
{
    auto running = operation(*model);
    co_await std::move(running);
}

// Runs to its end even when the panel goes away: the model is held for it.
template <class Operation>
void runOnModel(std::shared_ptr<PersonalContextSharingModel> model, Operation operation)
{
    auto run = [model = std::move(model), operation = std::move(operation)] { return runHeld(model, operation); };
    spawnDetached(std::move(run));
}

} // namespace

ContextSharingPanel::ContextSharingPanel(
    std::shared_ptr<PersonalContextSharingModel> model, Prepare prepare, QWidget* parent)
    : QWidget(parent), m_model(std::move(model)), m_prepare(std::move(prepare))
{
    setObjectName(QStringLiteral("context.sharing"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(plainLabel(QStringLiteral("Connected apps"), StudioFont::sized(StudioFont::headline, QFont::DemiBold), this));
    QLabel* help = plainLabel(QStringLiteral("Share ticked entries with an app you approved. It can read them, nothing else."),
        StudioFont::sized(StudioFont::caption), this);
    setTextColor(help, studioSecondaryText());
    titles->addWidget(help);
    header->addLayout(titles, 1);
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("context.sharing.refresh"));
    m_refresh->setIcon(Symbols::icon(QStringLiteral("arrow.clockwise"), 16, palette().color(QPalette::ButtonText)));
    m_refresh->setAccessibleName(QStringLiteral("Refresh"));
    m_refresh->setToolTip(QStringLiteral("Refresh connected apps"));
    connect(m_refresh, &QToolButton::clicked, this, &ContextSharingPanel::refresh);
    header->addWidget(m_refresh, 0, Qt::AlignTop);
    column->addLayout(header);

    m_message = plainLabel(QString(), StudioFont::sized(StudioFont::callout), this);
    m_message->setObjectName(QStringLiteral("context.sharing.message"));
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_message);

    m_loading = new QProgressBar(this);
    // An empty range turns the bar into a busy indicator, as the progress of a load is not known.
    m_loading->setRange(0, 0);
    m_loading->setTextVisible(false);
    m_loading->setMaximumSize(80, 6);
    m_loading->setAccessibleName(QStringLiteral("Loading connected apps"));
    column->addWidget(m_loading);
    m_empty = plainLabel(QStringLiteral("No connected apps yet. Add Cantomelle in Claude Desktop, approve it in your browser, "
                                        "then refresh."),
        StudioFont::sized(StudioFont::callout), this);
    m_empty->setObjectName(QStringLiteral("context.sharing.empty"));
    setTextColor(m_empty, studioSecondaryText());
    column->addWidget(m_empty);
    m_rowsBox = new RowsBox(this);
    m_rowsLayout = new QVBoxLayout(m_rowsBox);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    column->addWidget(m_rowsBox);
    // Room the page gives beyond what the section needs stays below it.
    column->addStretch(1);

    // The signal tells of later changes, so the current state is drawn by hand once. Both lines
    // stay last because follow() uses the widgets made above.
    connect(m_model.get(), &PersonalContextSharingModel::changed, this, &ContextSharingPanel::follow);
    follow();
}

// The QPointers turn null when a dialog deletes itself, so just a dialog that still exists is
// closed. Operations already sent keep running on their own hold of the model.
ContextSharingPanel::~ContextSharingPanel()
{
    if (m_confirmation)
        m_confirmation->close();
    if (m_stopping)
        m_stopping->close();
}

void ContextSharingPanel::setSelectedCount(std::size_t count)
{
    // Rebuilding deletes and recreates the rows, so an unchanged count is left alone. A new count
    // has to rebuild, since a row takes its Share label and enabled state at construction.
    if (count == m_selectedCount)
        return;
    m_selectedCount = count;
    rebuildRows();
}

void ContextSharingPanel::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    rebuildRows();
}

std::vector<ContextSharingRow*> ContextSharingPanel::rows() const
{
    std::vector<ContextSharingRow*> shown;
    // The dividers are children of the same box but of another type, so they are left out.
    for (ContextSharingRow* row : m_rowsBox->findChildren<ContextSharingRow*>(Qt::FindDirectChildrenOnly))
        shown.push_back(row);
    return shown;
}

// At most one of the loading bar, the empty text and the rows shows. Rows from an earlier load
// stay up while a new one runs, and a failed phase hides all three. The message line does not
// depend on the phase.
void ContextSharingPanel::follow()
{
    using Kind = PersonalContextSharingModel::Phase::Kind;
    const Kind phase = m_model->phase().kind;
    const bool hasRows = !m_model->rows().empty();
    m_refresh->setEnabled(!m_model->working() && phase != Kind::loading);
    m_message->setVisible(m_model->message().has_value());
    m_message->setText(m_model->message().value_or(QString()));
    m_loading->setVisible(phase != Kind::failed && phase != Kind::ready && !hasRows);
    m_empty->setVisible(phase == Kind::ready && !hasRows);
    m_rowsBox->setVisible(phase != Kind::failed && hasRows);
    rebuildRows();
}

void ContextSharingPanel::rebuildRows()
{
    // takeAt() only unhooks an item from the layout. Its widget would stay a child of the box and
    // still be found by rows(), so both are deleted.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool dark = PrimaryButton::isDarkScheme(palette());
    const std::optional<QUuid>& working = m_model->working();
    bool first = true;
    for (const PersonalContextSharingModel::Row& row : m_model->rows()) {
        if (!first)
            m_rowsLayout->addWidget(new HairlineDivider(boxOutline(dark), Qt::Horizontal, m_rowsBox));
        first = false;
        // An empty optional equals no id, so isWorking is false throughout when nothing runs. With
        // three apps and the second one working, the second row alone gets isWorking, while
        // anyWorking is true for all three.
        const ContextSharingRow::State state { row, m_model->pendingChange(row.app.id).has_value(), working == row.app.id,
            working.has_value(), m_selectedCount, m_locked };
        // The callbacks hold copies, since `row` refers into the model's list, which may change
        // before a button is pressed.
        ContextSharingRow::Actions actions {
            [this, app = row.app] { askToStop(app); },
            [this, row] { retry(row); },
            [this, app = row.app] { offerShare(app); },
        };
        m_rowsLayout->addWidget(new ContextSharingRow(state, std::move(actions), m_rowsBox));
    }
}

void ContextSharingPanel::refresh()
{
    runOnModel(m_model, [](PersonalContextSharingModel& model) { return model.refresh(); });
}

void ContextSharingPanel::offerShare(const ConnectedApp& app)
{
    auto run = [panel = QPointer(this), app] { return runOffer(panel, app); };
    m_preparing = spawn(std::move(run));
}

QCoro::Task<void> ContextSharingPanel::runOffer(QPointer<ContextSharingPanel> panel, ConnectedApp app)
{
    if (!panel)
        co_return;
    std::optional<ContextExport> prepared;
    try {
        QCoro::Task<ContextExport> preparing = panel->m_prepare();
        prepared = co_await std::move(preparing);
    } catch (...) {
        // The page's model says why.
        co_return;
    }
    // The panel may have been destroyed during the await, so it is tested again. If it is gone,
    // the export is dropped and no sheet opens.
    if (panel)
        panel->openOffer({ QUuid::createUuid(), std::move(app), std::move(*prepared) });
}

void ContextSharingPanel::openOffer(ContextShareOffer offer)
{
    if (m_confirmation)
        m_confirmation->close();
    // Copied before `offer` is moved into the sheet. The confirm callback sends these copies, so
    // ticks changed while the sheet is open do not alter what is shared.
    const ConnectedApp app = offer.app;
    const ContextExport exported = offer.exported;
    auto confirm = [panel = QPointer(this), model = m_model, app, exported] {
        // Closed first: the outcome shows in the rows and the message line.
        if (panel && panel->m_confirmation)
            panel->m_confirmation->close();
        auto share = [app, exported](PersonalContextSharingModel& shared) {
            // The time is read when the share starts, not when the sheet opened.
            return shared.share(app, exported, clock().date());
        };
        // Uses the captured model pointer, so the share does not depend on the panel still
        // existing.
        runOnModel(model, share);
    };
    m_confirmation = new ContextShareConfirmation(std::move(offer), std::move(confirm), this);
    // open() returns at once; the answer arrives later through `confirm`.
    m_confirmation->open();
}

void ContextSharingPanel::askToStop(const ConnectedApp& app)
{
    // One question at a time: a dialog still open, perhaps about another app, gives way to the new
    // one.
    if (m_stopping)
        m_stopping->close();
    // The stop callback works on its own copies of the model pointer and the app. Cancel has an
    // empty callback and changes nothing.
    m_stopping = openConfirmation(this, QStringLiteral("Stop sharing with ") + app.name + u'?',
        QStringLiteral("The app loses access right away. Anything it already read can't be taken back."),
        QStringLiteral("Stop sharing"),
        [model = m_model, app] {
            auto stop = [app](PersonalContextSharingModel& shared) { return shared.stopSharing(app); };
            runOnModel(model, stop);
        },
        QStringLiteral("Cancel"), [] {});
}

void ContextSharingPanel::retry(const PersonalContextSharingModel::Row& row)
{
    // The row is copied into the operation, which may still run after rebuildRows() has replaced
    // the widget that asked.
    auto again = [row](PersonalContextSharingModel& model) { return model.retry(row); };
    runOnModel(m_model, again);
}

void ContextSharingPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the panel reads the list again, so an app approved meanwhile can appear without a
    // press on the refresh button.
    refresh();
}

} // namespace cantomelle
