/*
 * Draws one app's state and the buttons that state allows. The constructor reads the State once,
 * chooses the status line and the buttons from it and keeps the status text; a change of state
 * means a new row, which the panel builds. The buttons run the callbacks passed in, and the row
 * itself changes nothing in the model. layOut() picks the side-by-side or stacked form from
 * measured widths, at construction and again on each resize.
 */
#include "context/ui/ContextSharingRow.h"

#include "runtime/JsonCoding.h"
#include "runtime/ReferenceDate.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace cantomelle {

namespace {

constexpr int sideBySideSpacing = 12;
// Slack counted in layOut()'s fit test on top of the spacing; the layout itself does not add it.
constexpr int minimumGap = 8;
constexpr int dotSize = 6;

const QColor& sharedDotColor()
{
    static const QColor color(125, 186, 245);
    return color;
}

const QColor& destructiveColor()
{
    static const QColor color(255, 59, 48);
    return color;
}

QLabel* symbol(const QString& name, int size, const QColor& color, QWidget* parent)
{
    auto* icon = new QLabel(parent);
    // Drawn at the parent's pixel ratio so the symbol stays sharp on a high-density screen.
    icon->setPixmap(Symbols::pixmap(name, size, color, parent->devicePixelRatioF()));
    icon->setAccessibleName(QString());
    return icon;
}

// The icon and the title side by side, centred, 6 apart.
QWidget* statusLabel(const QString& text, QLabel* icon, QWidget* parent)
{
    auto* label = new QWidget(parent);
    auto* row = new QHBoxLayout(label);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The icon was made before this label existed, with the row as its parent, so it moves here.
    // Null means text alone, as for an app that is not shared.
    if (icon) {
        icon->setParent(label);
        row->addWidget(icon, 0, Qt::AlignVCenter);
    }
    QLabel* title = plainLabel(text, StudioFont::sized(StudioFont::caption), label);
    title->setWordWrap(false);
    setTextColor(title, studioSecondaryText());
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return label;
}

QPushButton* button(const QString& text, const QString& id, std::function<void()> action, QWidget* parent)
{
    auto* pushed = new QPushButton(text, parent);
    pushed->setObjectName(id);
    // Inside a dialog a push button is auto-default unless told otherwise, and could then answer
    // Return.
    pushed->setAutoDefault(false);
    QObject::connect(pushed, &QPushButton::clicked, parent, [action = std::move(action)] { action(); });
    return pushed;
}

QPushButton* stopButton(std::function<void()> action, QWidget* parent)
{
    QPushButton* stop = button(QStringLiteral("Stop sharing"), QStringLiteral("context.sharing.stop"), std::move(action), parent);
    setTextColor(stop, destructiveColor());
    return stop;
}

} // namespace

ContextSharingRow::ContextSharingRow(const State& state, Actions actions, QWidget* parent) : QWidget(parent)
{
    const PersonalContextSharingModel::Row& row = state.row;
    setObjectName(QStringLiteral("context.sharing.app.") + uuidString(row.app.id));
    setAccessibleName(row.app.name);

    m_names = new QWidget(this);
    auto* names = new QVBoxLayout(m_names);
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(4);
    m_name = plainLabel(row.app.name, StudioFont::sized(StudioFont::body, QFont::Medium), m_names);
    names->addWidget(m_name);
    // A pending change comes first: an app with an active share and an unconfirmed change reads
    // "Not confirmed yet" rather than its expiry date.
    if (state.hasPending) {
        m_status = QStringLiteral("Not confirmed yet");
        names->addWidget(statusLabel(m_status,
            symbol(QStringLiteral("exclamationmark.circle"), StudioFont::caption + 2, studioSecondaryText(), this), m_names));
    } else if (row.active && row.active->expiresAt) {
        m_status = QStringLiteral("Shared until ") + ReferenceDate::format(*row.active->expiresAt, QStringLiteral("yMMMd"));
        names->addWidget(statusLabel(m_status, symbol(QStringLiteral("circle.fill"), dotSize, sharedDotColor(), this), m_names));
    } else {
        m_status = QStringLiteral("Not shared");
        names->addWidget(statusLabel(m_status, nullptr, m_names));
    }

    m_actions = new QWidget(this);
    auto* buttons = new QHBoxLayout(m_actions);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    // The bar stands before the buttons and does not replace them; anyWorking disables them
    // further down.
    if (state.isWorking) {
        auto* progress = new QProgressBar(m_actions);
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setMaximumSize(40, 6);
        buttons->addWidget(progress, 0, Qt::AlignVCenter);
    }
    // Share is left out while a change is pending, so that change is first retried or stopped, and
    // also for a disconnected app, which can just be stopped. Otherwise Share is offered, with
    // Stop before it when a share is active.
    if (state.hasPending) {
        buttons->addWidget(stopButton(actions.stop, m_actions));
        buttons->addWidget(button(QStringLiteral("Try again"), QStringLiteral("context.sharing.retry"), actions.retry, m_actions));
    } else if (row.disconnected) {
        buttons->addWidget(stopButton(actions.stop, m_actions));
    } else {
        if (row.active)
            buttons->addWidget(stopButton(actions.stop, m_actions));
        const QString count = QString::number(state.selectedCount);
        // With 3 ticked entries this reads "Share 3", or "Share 3 again" when a share is active.
        QPushButton* share = button(row.active ? QStringLiteral("Share %1 again").arg(count) : QStringLiteral("Share %1").arg(count),
            QStringLiteral("context.sharing.share"), actions.share, m_actions);
        share->setEnabled(state.selectedCount > 0 && !state.locked);
        share->setToolTip(state.selectedCount == 0 ? QStringLiteral("Tick the entries to share first")
                                                   : QStringLiteral("Review what ") + row.app.name
                    + QStringLiteral(" will be able to read"));
        buttons->addWidget(share);
    }
    // Disabling the container disables its buttons together. anyWorking covers work on another app
    // too, so no second action starts from this row meanwhile.
    m_actions->setEnabled(!state.anyWorking);

    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(16, 12, 16, 12);
    m_layout->setSpacing(sideBySideSpacing);
    m_layout->addWidget(m_names, 1);
    m_layout->addWidget(m_actions, 0);
    // Last, because it reads the layout and both halves. The row may not have its final width yet;
    // resizeEvent() then decides again.
    layOut();
}

QString ContextSharingRow::statusText() const
{
    return m_status;
}

std::vector<QPushButton*> ContextSharingRow::buttons() const
{
    std::vector<QPushButton*> shown;
    for (QPushButton* pushed : m_actions->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        shown.push_back(pushed);
    return shown;
}

bool ContextSharingRow::stacked() const
{
    return m_layout->direction() == QBoxLayout::TopToBottom;
}

void ContextSharingRow::layOut()
{
    const QMargins margins = m_layout->contentsMargins();
    // The name's whole width on one line, not the narrow width it could wrap to.
    const int nameWidth = std::max(m_name->fontMetrics().horizontalAdvance(m_name->text()), m_names->minimumSizeHint().width());
    // For a name 150 wide and actions 200 wide this is 150 + 8 + 12 + 200 = 370. With margins of
    // 16 on both sides, the row must be at least 402 wide to stay side by side. No term depends on
    // the current direction, so the same width gives the same answer and the layout does not flip
    // back and forth.
    const int needed = nameWidth + minimumGap + sideBySideSpacing + m_actions->sizeHint().width();
    const bool fits = needed <= width() - margins.left() - margins.right();
    m_layout->setDirection(fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_layout->setSpacing(fits ? sideBySideSpacing : 10);
    m_layout->setAlignment(m_actions, fits ? Qt::AlignVCenter : Qt::AlignLeft);
}

void ContextSharingRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

} // namespace cantomelle
