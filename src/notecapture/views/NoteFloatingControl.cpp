/*
 * Builds a fixed-size dark card with a title, a stop button and source levels, and updates it from
 * the session's change signal. Stopping goes through shared helpers, which also supply the
 * button's text and enabled state. The widget sets its own size from the recording mode and paints
 * the card itself, beneath its children.
 */
#include "notecapture/views/NoteFloatingControl.h"

#include "notecapture/NoteSession.h"
#include "notecapture/views/NoteSourceLevels.h"
#include "notecapture/views/NoteSourceStatus.h"
#include "ui/DesktopMotion.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

// Preparing and stopping have their own titles; in the other phases the text of the recording mode
// is shown.
QString titleOf(const NoteSession& session)
{
    switch (session.phase()) {
    case NoteSession::Phase::preparing:
        return QStringLiteral("Preparing…");
    case NoteSession::Phase::stopping:
        return QStringLiteral("Stopping…");
    default:
        return rawValue(session.mode());
    }
}

} // namespace

NoteFloatingControl::NoteFloatingControl(NoteSession& session, const DesktopMotion* desktopMotion, QWidget* parent)
    : QWidget(parent), m_session(&session)
{
    setAccessibleName(QStringLiteral("Cantomelle note recording"));
    // Children inherit this palette, as the card is painted black whatever the desktop's colour
    // scheme.
    setPalette(studioDarkPalette());
    auto* stack = new QVBoxLayout(this);
    // The outer margin lies outside the painted card, so the content starts 6 + 14 = 20 in from
    // the widget's edge.
    stack->setContentsMargins(margin + padding, margin + padding, margin + padding, margin + padding);
    stack->setSpacing(10);

    auto* top = new QHBoxLayout;
    const QFont semibold = StudioFont::sized(12, QFont::DemiBold);
    m_title = plainLabel(QString(), semibold, this);
    m_title->setWordWrap(false);
    setTextColor(m_title, Qt::white);
    top->addWidget(m_title);
    top->addStretch(1);
    m_stop = new QPushButton(this);
    m_stop->setObjectName(QStringLiteral("note.capture.floating-stop"));
    m_stop->setFlat(true);
    m_stop->setFont(semibold);
    m_stop->setIcon(Symbols::icon(QStringLiteral("stop.fill"), 12, studioAccent()));
    m_stop->setCursor(Qt::PointingHandCursor);
    m_stop->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }")
                              .arg(studioAccent().name()));
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_session)
            pressNoteStop(*m_session);
    });
    top->addWidget(m_stop);
    stack->addLayout(top);

    // The motion object is held weakly: when it is null or already destroyed, the levels run
    // without reduced motion.
    m_levels = new NoteSourceLevels(
        session, [desktopMotion = QPointer(desktopMotion)] { return desktopMotion && desktopMotion->reduceMotion(); },
        this);
    stack->addWidget(m_levels);
    stack->addStretch(1);

    connect(&session, &NoteSession::changed, this, &NoteFloatingControl::refresh);
    refresh();
}

void NoteFloatingControl::refresh()
{
    if (!m_session)
        return;
    m_title->setText(titleOf(*m_session));
    m_stop->setText(noteStopTitle(*m_session));
    m_stop->setEnabled(noteStopEnabled(*m_session));
    m_stop->setToolTip(m_session->message());
    m_stop->setAccessibleName(m_stop->text());
    // The mode can change the size during the widget's life: 136 high for both sides, 100
    // otherwise, with the same width of 300.
    setFixedSize(m_session->mode() == NoteCaptureMode::bothSides ? bothSidesSize : voiceSize);
}

void NoteFloatingControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);
    QColor stroke = studioAccent();
    stroke.setAlphaF(0.65f);
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(Qt::NoBrush);
    // The pen is 1 wide and centred on its path, so the half-unit inset keeps the whole stroke
    // inside the card's edge.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

} // namespace cantomelle
