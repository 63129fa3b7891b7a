/*
 * Shows the recorder's state and toggles it from two interchangeable looks, a small square and a
 * full card. Both are built once and stacked; refresh() reads the recorder, updates both and then
 * brings one to the front. Clicks go straight to Recorder::toggle and change nothing here, so the
 * control shows a new state only after the next refresh().
 */
#include "app/workspace/DictateControl.h"

#include "dictation/Recorder.h"
#include "ui/LineLimitedLabel.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/OutlinedBox.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int cardRadius = 12;
constexpr int dotSize = 6;

// The status dot, centred on the first line and raised 2 pixels.
QPixmap statusDot(const QColor& colour, int lineHeight)
{
    QPixmap pixmap(dotSize, lineHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // With a line height of 16 the top edge is 8 - 3 - 2 = 3, so the dot covers rows 3 to 9 of a
    // pixmap as tall as the line.
    painter.drawEllipse(QRectF(0, lineHeight / 2.0 - dotSize / 2.0 - 2, dotSize, dotSize));
    return pixmap;
}

} // namespace

DictateControl::DictateControl(Recorder& recorder, QWidget* parent) : QWidget(parent), m_recorder(recorder)
{
    setObjectName(QStringLiteral("dictate-control"));
    m_looks = new QStackedLayout(this);
    m_looks->setContentsMargins(0, 0, 0, 0);

    // The stacked layout stretches its page over the whole control, so the holder takes that size
    // and centres the fixed square inside it.
    auto* squareHolder = new QWidget(this);
    auto* squareLayout = new QHBoxLayout(squareHolder);
    squareLayout->setContentsMargins(0, 0, 0, 0);
    m_square = new PrimaryButton(QString(), false, squareHolder);
    m_square->setObjectName(QStringLiteral("dictate-folded"));
    m_square->setFixedSize(foldedSize, foldedSize);
    m_square->setCornerRadius(10);
    m_square->setSymbolSize(14);
    connect(m_square, &QPushButton::clicked, &m_recorder, &Recorder::toggle);
    squareLayout->addWidget(m_square, 0, Qt::AlignHCenter);
    // Added first, which makes it index 0 and the card index 1; refresh() selects by these
    // numbers.
    m_looks->addWidget(squareHolder);

    m_card = new OutlinedBox(cardRadius, this);
    auto* card = new QVBoxLayout(m_card);
    card->setContentsMargins(12, 12, 12, 12);
    card->setSpacing(10);
    auto* stateRow = new QHBoxLayout;
    stateRow->setSpacing(8);
    m_state = new LineLimitedLabel(2, m_card);
    m_state->setFont(StudioFont::sized(12, QFont::Medium));
    m_dot = new QLabel(m_card);
    // As tall as one line of the status text, so the font of m_state must be set before this. The
    // top alignment below then keeps the dot on the first line when the text wraps to two.
    m_dot->setFixedSize(dotSize, QFontMetrics(m_state->font()).height());
    stateRow->addWidget(m_dot, 0, Qt::AlignTop);
    m_state->setObjectName(QStringLiteral("dictate-state"));
    stateRow->addWidget(m_state, 1);
    card->addLayout(stateRow);
    m_hint = new LineLimitedLabel(2, m_card);
    m_hint->setFont(StudioFont::sized(11));
    m_hint->setObjectName(QStringLiteral("dictate-hint"));
    setTextColor(m_hint, studioSecondaryText());
    card->addWidget(m_hint);
    m_button = new PrimaryButton(QString(), true, m_card);
    m_button->setObjectName(QStringLiteral("dictate"));
    connect(m_button, &QPushButton::clicked, &m_recorder, &Recorder::toggle);
    card->addWidget(m_button);
    m_looks->addWidget(m_card);
}

QString DictateControl::stateText() const
{
    return m_state->text();
}

// Updates both looks whichever is showing, so folding or unfolding never reveals an old state.
// Call it after each change of the recorder, the hint or the fold.
void DictateControl::refresh(bool folded, const QString& hint)
{
    const bool recording = m_recorder.recording();
    const bool busy = m_recorder.busy();
    const QString symbol = recording ? QStringLiteral("stop.fill") : QStringLiteral("mic.fill");

    m_square->setSymbol(symbol);
    m_square->setEnabled(!busy);
    // The square has no room for a hint line, so the tooltip carries it until a recording runs.
    m_square->setToolTip(recording ? QStringLiteral("Finish") : hint);
    // The square shows only a symbol, so a screen reader needs the name given here.
    m_square->setAccessibleName(recording ? QStringLiteral("Finish") : QStringLiteral("Dictate"));

    // Drawn at the label's own fixed height, so the offset worked out in statusDot matches the
    // text line.
    m_dot->setPixmap(statusDot(recording ? studioAccent() : studioSecondaryText(), m_dot->height()));
    m_state->setText(m_recorder.state());
    m_hint->setText(hint);
    m_button->setText(recording ? QStringLiteral("Finish") : QStringLiteral("Dictate"));
    m_button->setSymbol(symbol);
    m_button->setEnabled(!busy);
    m_button->setToolTip(hint);
    // Reads back the text set above, so the spoken and the visible name cannot differ.
    m_button->setAccessibleName(m_button->text());

    m_looks->setCurrentIndex(folded ? 0 : 1);
}

} // namespace cantomelle
