/*
 * Shows the edge launcher and turns pointer, menu and click events into calls on its model.
 * Whenever the model reports a change, rebuild() discards the child widgets and makes the trigger
 * row, and if unfolded the card, anew from the current state. A filter on the whole application
 * tells the model about menus, which are windows of their own and send the launcher no events. The
 * action buttons end in run(), which folds the launcher before it passes the action on. The model
 * is used by reference and must outlive the view.
 */
#include "recordingpanel/EdgeLauncherView.h"

#include "dictation/AudioInput.h"
#include "dictation/views/MicrophoneQuickMenu.h"
#include "recordingpanel/CardRevealEffect.h"
#include "recordingpanel/EdgeLauncherModel.h"
#include "recordingpanel/PanelControls.h"
#include "recordingpanel/PanelGeometry.h"
#include "notecapture/MeetingSourceSelection.h"
#include "ui/DesktopMotion.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace cantomelle {

namespace {

const QColor kAccent = QColor::fromRgbF(0.49f, 0.73f, 0.96f);
const QColor kMuted = QColor::fromRgbF(0.61f, 0.64f, 0.68f);

// The button has no parent until a layout adopts it. The style sheet takes the colour as #rrggbb,
// so any alpha in `color` is lost.
QPushButton* textButton(const QString& title, int size, QFont::Weight weight, const QColor& color)
{
    auto* button = new QPushButton(title);
    QFont font;
    font.setPixelSize(size);
    font.setWeight(weight);
    button->setFont(font);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                         "text-align: left; } QPushButton:disabled { color: gray; }")
                              .arg(color.name()));
    return button;
}

// The blank end of an action row, and also the frame for the sources icon, so both kinds of row
// end at the same width.
QWidget* trailingArea()
{
    auto* area = new QWidget;
    area->setFixedSize(30, 32);
    return area;
}

// Margins run left, top, right, bottom. The two sides that meet at the round button's corner get
// 10 and the far sides 17: at the bottom right the button sits right and below, hence 17, 17, 10,
// 10.
QMargins expandedPadding(RecordingPanelPlacement placement)
{
    switch (placement) {
    case RecordingPanelPlacement::bottomRight:
        return { 17, 17, 10, 10 };
    case RecordingPanelPlacement::left:
        return { 10, 10, 17, 17 };
    case RecordingPanelPlacement::bottom:
        break;
    }
    return { 10, 17, 17, 10 };
}

} // namespace

bool EdgeLauncherMotion::reduceMotion() const
{
    // A set override wins even when it is false; with neither an override nor a desktop source,
    // motion is allowed.
    if (reduceMotionOverride)
        return *reduceMotionOverride;
    return desktop && desktop->reduceMotion();
}

EdgeLauncherView::EdgeLauncherView(EdgeLauncherModel& model, const UserDefaults& defaults, EdgeLauncherSources sources,
    EdgeLauncherMotion motion, std::optional<RecordingPanelPlacement> placementOverride, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_defaults(defaults)
    , m_input(sources.input)
    , m_meeting(sources.meeting)
    , m_makeSourceMenu(std::move(sources.makeMenu))
    , m_motion(motion)
    , m_placementOverride(placementOverride)
{
    setObjectName(QStringLiteral("edge-launcher"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // rebuild() and clear() cast layout() to this type without a check, so it must be in place
    // before the first rebuild.
    new QVBoxLayout(this);
    connect(&m_model, &EdgeLauncherModel::changed, this, &EdgeLauncherView::rebuild);
    // Any menu of the application that opens keeps the card unfolded.
    qApp->installEventFilter(this);
    rebuild();
}

EdgeLauncherView::~EdgeLauncherView()
{
    qApp->removeEventFilter(this);
}

// Read afresh at each call, so a newly stored placement shows at the next rebuild.
RecordingPanelPlacement EdgeLauncherView::placement() const
{
    return m_placementOverride.value_or(storedPlacement(m_defaults));
}

QRegion EdgeLauncherView::shapeRegion() const
{
    // The circle matches the folded layout in rebuild(): margins of 6 around a button of 34.
    if (!m_model.expanded())
        return QRegion(QRect(6, 6, 34, 34), QRegion::Ellipse);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 24, 24);
    return QRegion(card.toFillPolygon().toPolygon());
}

bool EdgeLauncherView::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the events of every object in the application, so anything but a menu is
    // passed by first.
    if (qobject_cast<QMenu*>(watched)) {
        if (event->type() == QEvent::Show && m_model.expanded()) {
            m_model.menuBeganTracking();
            refreshSources();
        } else if (event->type() == QEvent::Hide) {
            m_model.menuEndedTracking();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EdgeLauncherView::enterEvent(QEnterEvent*)
{
    m_model.hover(true);
}

void EdgeLauncherView::leaveEvent(QEvent*)
{
    m_model.hover(false);
}

void EdgeLauncherView::paintEvent(QPaintEvent*)
{
    if (!m_model.expanded())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The 1 px stroke is centred on this outline, so an inset of 3.5 makes it cover 3 to 4 and its
    // outer edge meets the inset of 3 in shapeRegion().
    card.addRoundedRect(QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5), 24, 24);
    painter.fillPath(card, Qt::black);
    QColor stroke = kAccent;
    stroke.setAlphaF(0.5f);
    painter.strokePath(card, QPen(stroke, 1));
}

void EdgeLauncherView::clear()
{
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // Deletion waits because a rebuild often starts inside the click handler of a button
            // removed here. Hiding takes the old widget off the screen until then.
            widget->deleteLater();
        }
        // Deleting the layout item does not delete its widget.
        delete item;
    }
}

void EdgeLauncherView::rebuild()
{
    const bool expanded = m_model.expanded();
    // True only on the step from folded to unfolded. A change of `dictationEnabled` also rebuilds
    // an open card, but neither refreshes the sources nor replays the entrance.
    const bool unfolded = expanded && !m_wasExpanded;
    if (unfolded)
        refreshSources();
    // A card already unfolded when the launcher first appears shows without its entrance.
    const bool animateEntrance = unfolded && m_built;
    m_built = true;
    m_wasExpanded = expanded;
    clear();
    const RecordingPanelPlacement where = placement();
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->setSpacing(4);
    layout->setContentsMargins(expanded ? expandedPadding(where) : QMargins(6, 6, 6, 6));
    layout->setAlignment(where == RecordingPanelPlacement::left ? Qt::AlignTop : Qt::AlignBottom);
    // The card lies above the trigger row, except at the left placement, where the row stays on
    // top and the card hangs below it.
    if (expanded && where != RecordingPanelPlacement::left)
        layout->addWidget(makeCard(animateEntrance));
    layout->addWidget(makeTriggerRow());
    if (expanded && where == RecordingPanelPlacement::left)
        layout->addWidget(makeCard(animateEntrance));
    // Widgets added to a parent that is already visible do not appear at once by themselves.
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget* widget = layout->itemAt(i)->widget())
            widget->show();
    }
    setFixedSize(
        (expanded ? PanelGeometry::kLauncherExpanded : PanelGeometry::kLauncherCollapsed).toSize());
    // The size may be the same as before, so the repaint is requested explicitly.
    update();
}

// The round button has two jobs: folded it unfolds the launcher, unfolded it starts a dictation.
// The text button beside it exists only when unfolded and does the same as the second job.
QWidget* EdgeLauncherView::makeTriggerRow()
{
    const bool expanded = m_model.expanded();
    auto* row = new QWidget;
    row->setFixedHeight(34);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QColor ring = kAccent;
    ring.setAlphaF(0.65f);
    auto* primary = new SymbolButton({ expanded ? QStringLiteral("mic.fill") : QStringLiteral("waveform"), 14, kAccent,
                                         Qt::black, ring },
        expanded ? QStringLiteral("Start dictation in your current app") : QStringLiteral("Show Cantomelle actions"),
        expanded ? QStringLiteral("Start dictation") : QStringLiteral("Show Cantomelle actions"));
    primary->setObjectName(QStringLiteral("edge.primary"));
    primary->setFixedSize(34, 34);
    // Folded, it stays enabled even when dictation is off, otherwise the other actions could not
    // be reached by a click.
    primary->setEnabled(!expanded || m_model.dictationEnabled());
    connect(primary, &QAbstractButton::clicked, this, [this] {
        if (!m_model.expanded())
            m_model.expand();
        else if (m_model.dictationEnabled())
            run(EdgeAction::dictate);
    });
    QWidget* start = nullptr;
    if (expanded) {
        auto* button = textButton(edgeActionLabel(EdgeAction::dictate), 13, QFont::DemiBold, Qt::white);
        button->setEnabled(m_model.dictationEnabled());
        connect(button, &QPushButton::clicked, this, [this] {
            if (m_model.dictationEnabled())
                run(EdgeAction::dictate);
        });
        start = button;
    }
    const bool startFirst = placement() == RecordingPanelPlacement::bottomRight;
    if (start && startFirst) {
        // Equals the button's 34 plus the spacing of 10, so the text begins as far into the row as
        // it does when the button comes first.
        layout->addSpacing(44);
        layout->addWidget(start, 1);
    }
    layout->addWidget(primary);
    if (start && !startFirst)
        layout->addWidget(start, 1);
    if (!start)
        layout->setAlignment(Qt::AlignCenter);
    return row;
}

QWidget* EdgeLauncherView::makeActionRow(EdgeAction action)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* icon = new SymbolButton({ edgeActionSymbol(action), 14, kAccent }, QString(), QString());
    icon->setFixedSize(34, 36);
    // The icon is only a picture; without this it would take clicks and look pressed while
    // starting nothing.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* button = textButton(edgeActionLabel(action), 13, QFont::Medium, Qt::white);
    button->setObjectName(QStringLiteral("edge.") + rawValue(action));
    connect(button, &QPushButton::clicked, this, [this, action] { run(action); });
    layout->addWidget(icon);
    layout->addWidget(button, 1);
    // Every row ends in the same area, so that the rows line up.
    layout->addWidget(action == EdgeAction::both ? makeSourcesElement() : trailingArea());
    return row;
}

QWidget* EdgeLauncherView::makeSourcesElement()
{
    // The live menu needs both sources and the factory. If one is lacking, a still icon takes its
    // place.
    if (m_input && m_meeting && m_makeSourceMenu)
        return m_makeSourceMenu(*m_input, *m_meeting);
    QWidget* trailing = trailingArea();
    auto* sources = new SymbolButton({ QStringLiteral("slider.horizontal.3"), 14, kAccent }, QString(), QString(),
        trailing);
    sources->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centres the icon in the 30 by 32 area: 3 + 24 + 3 across and 4 + 24 + 4 down.
    sources->setGeometry(3, 4, 24, 24);
    return trailing;
}

// Runs when the card unfolds and when a menu opens over it, so the choices offered are current.
// Either source may be absent.
void EdgeLauncherView::refreshSources()
{
    if (m_input)
        m_input->refreshDevices();
    if (m_meeting)
        m_meeting->refresh();
}

QWidget* EdgeLauncherView::makeMicrophoneRow()
{
    // Without an audio input the row below only imitates the menu: an icon and a fixed name, with
    // nothing to click.
    if (m_input)
        return new MicrophoneQuickMenu(*m_input, MicrophoneQuickMenu::Style::row, false, [] { });
    auto* microphone = new QWidget;
    microphone->setFixedHeight(30);
    auto* micLayout = new QHBoxLayout(microphone);
    micLayout->setContentsMargins(0, 0, 0, 0);
    micLayout->setSpacing(10);
    auto* micIcon = new SymbolButton({ QStringLiteral("mic"), 13, kAccent }, QString(), QString());
    micIcon->setFixedSize(34, 28);
    micIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* micName = new QLabel(QStringLiteral("System Default"));
    micName->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    micLayout->addWidget(micIcon);
    micLayout->addWidget(micName, 1);
    return microphone;
}

QWidget* EdgeLauncherView::makeCard(bool animateEntrance)
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("edge.card"));
    // The card owns its effect and takes it along when deleted, so each new card needs one of its
    // own.
    auto* reveal = new CardRevealEffect(card);
    card->setGraphicsEffect(reveal);
    // The reduced-motion setting is asked at each entrance, so a change applies from the next
    // unfolding.
    if (animateEntrance)
        reveal->reveal(m_motion.reduceMotion());
    else
        reveal->showRevealed();
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    layout->addWidget(makeMicrophoneRow());

    layout->addWidget(makeActionRow(EdgeAction::personalNote));
    layout->addWidget(makeActionRow(EdgeAction::both));

    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 36);"));
    layout->addWidget(divider);

    auto* bottom = new QWidget;
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(10, 0, 0, 0);
    auto* scratchpad = textButton(edgeActionLabel(EdgeAction::scratchpad), 12, QFont::Normal, kMuted);
    scratchpad->setObjectName(QStringLiteral("edge.scratchpad"));
    connect(scratchpad, &QPushButton::clicked, this, [this] { run(EdgeAction::scratchpad); });
    auto* notes = textButton(edgeActionLabel(EdgeAction::notes), 12, QFont::Normal, kMuted);
    notes->setObjectName(QStringLiteral("edge.notes"));
    connect(notes, &QPushButton::clicked, this, [this] { run(EdgeAction::notes); });
    auto* close = new SymbolButton({ QStringLiteral("xmark"), 12, kMuted }, QString(),
        QStringLiteral("Collapse actions"));
    close->setFixedSize(28, 28);
    // Folds at once, without the delay that follows the pointer leaving.
    connect(close, &QAbstractButton::clicked, this, [this] { m_model.collapse(); });
    bottomLayout->addWidget(scratchpad);
    bottomLayout->addStretch();
    bottomLayout->addWidget(notes);
    bottomLayout->addWidget(close);
    layout->addWidget(bottom);
    return card;
}

void EdgeLauncherView::run(EdgeAction action)
{
    // Repeats the check of the dictation buttons, so no path through here starts a dictation while
    // it is disabled.
    if (action == EdgeAction::dictate && !m_model.dictationEnabled())
        return;
    // Folding comes first, so the action begins with the card already put away. The clicked button
    // survives this, as clear() defers its deletion.
    m_model.collapse();
    m_model.perform(action);
}

} // namespace cantomelle
