/*
 * Shows a clickable row with an icon, a title and a subtitle for the recorder. setCapture() maps
 * an optional capture to symbol, colours, texts and names in one pass, and the constructor calls
 * it with none for the idle look. Selection is separate state: a change is announced to assistive
 * tools and shown as a tint in paintEvent().
 */
#include "notes/views/NoteInProgressRow.h"

#include "ui/ElidedLabel.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int symbolSize = 16;

const QColor& orange()
{
    static const QColor colour = studioRGB(1.0, 0.58, 0.0);
    return colour;
}

} // namespace

NoteInProgressRow::NoteInProgressRow(QWidget* parent)
    : QAbstractButton(parent), m_icon(new QLabel(this)), m_title(new ElidedLabel(this)),
      m_subtitle(plainLabel(QString(), StudioFont::sized(StudioFont::caption), this))
{
    setCursor(Qt::PointingHandCursor);
    m_title->setFont(StudioFont::sized(StudioFont::headline, QFont::DemiBold));
    m_subtitle->setWordWrap(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(m_icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    setCapture(std::nullopt);
}

void NoteInProgressRow::setCapture(const std::optional<NotesCapture>& capture)
{
    // Accent is the default for both colours, so the branches set just what differs: idle uses the
    // secondary colour for the subtitle, unreadable turns both orange, and the other states keep
    // accent.
    QColor symbolColour = studioAccent();
    QColor subtitleColour = studioAccent();
    if (!capture) {
        m_symbol = QStringLiteral("mic");
        subtitleColour = studioSecondaryText();
    } else if (capture->state == NotesCapture::State::unreadable) {
        m_symbol = QStringLiteral("exclamationmark.triangle");
        symbolColour = orange();
        subtitleColour = orange();
    } else if (capture->state == NotesCapture::State::review) {
        m_symbol = QStringLiteral("square.and.pencil");
    } else {
        m_symbol = QStringLiteral("waveform");
    }
    setObjectName(capture ? QStringLiteral("notes.in-progress") : QStringLiteral("notes.recorder"));
    m_icon->setPixmap(Symbols::pixmap(m_symbol, symbolSize, symbolColour, devicePixelRatioF()));
    m_title->setText(capture ? capture->title : QStringLiteral("Record or import"));
    m_subtitle->setText(capture ? NotesCapture::label(capture->state) : QStringLiteral("Record a note, or import a recording"));
    setTextColor(m_subtitle, subtitleColour);
    // Must follow the two setText calls, since the name is read back from the labels.
    setAccessibleName(title() + QStringLiteral(", ") + subtitle());
}

void NoteInProgressRow::setSelected(bool selected)
{
    // exchange() returns the old value: going from false to true passes, while setting true twice
    // stops here without an event or repaint.
    if (std::exchange(m_selected, selected) == selected)
        return;
    QAccessible::State state;
    // The event carries which state bits changed, not their new values, so this is true when
    // deselecting too.
    state.selected = true;
    QAccessibleStateChangeEvent event(this, state);
    QAccessible::updateAccessibility(&event);
    update();
}

QString NoteInProgressRow::title() const
{
    return m_title->text();
}

QString NoteInProgressRow::subtitle() const
{
    return m_subtitle->text();
}

QSize NoteInProgressRow::sizeHint() const
{
    return layout()->sizeHint();
}

void NoteInProgressRow::paintEvent(QPaintEvent*)
{
    // Unselected, the row paints nothing itself; the child labels draw their own content over this
    // background.
    if (!m_selected)
        return;
    QPainter painter(this);
    QColor tint = studioAccent();
    tint.setAlphaF(0.16);
    painter.fillRect(rect(), tint);
}

} // namespace cantomelle
