/*
 * Lays out one entry as a list row: a checkable tick box beside a button that fills the remaining
 * width and shows the text, the facts and the review state. The entry and the time are read only
 * in the constructor, so an approval that runs out later keeps its old wording here until a new
 * row is built. After construction the row itself redraws just the tick box and the background.
 * Clicks leave through two callbacks that are looked up at the moment of the click and may be left
 * empty.
 */
#include "context/ui/ContextEntryRow.h"

#include "context/ContextExport.h"
#include "runtime/JsonCoding.h"
#include "runtime/ReferenceDate.h"
#include "ui/LineLimitedLabel.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int rowSpacing = 14;
constexpr int columnSpacing = 10;
constexpr int smallCaption = 9;

// Only a count of exactly 1 takes the singular, so an entry without sources reads "0 sources".
QString sourceCount(std::size_t count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" source") : QStringLiteral(" sources"));
}

QLabel* caption(const QString& text, int size, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(size), parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

// Reading texts[1] rests on reviewLines giving two lines for an approved entry, expired or not.
// Without an approval it gives a single line, so that case returns early with its own line and
// symbol.
QWidget* reviewState(const ContextEntry& entry, double now, QWidget* parent)
{
    auto* state = new QWidget(parent);
    auto* lines = new QVBoxLayout(state);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    const QStringList texts = ContextEntryRow::reviewLines(entry, now);
    if (!entry.approval) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        auto* symbol = new QLabel(state);
        symbol->setPixmap(Symbols::pixmap(QStringLiteral("pencil.line"), StudioFont::caption + 2, studioSecondaryText(),
            state->devicePixelRatioF()));
        row->addWidget(symbol);
        row->addWidget(caption(texts.front(), StudioFont::caption, state));
        row->addStretch(1);
        lines->addLayout(row);
        return state;
    }
    lines->addWidget(caption(texts[0], StudioFont::caption, state));
    lines->addWidget(caption(texts[1], smallCaption, state));
    return state;
}

// The entry's text, facts and review state as one button that opens the entry.
class EntryButton final : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

    // The size functions dereference layout(), so the button needs its layout before anything asks
    // for a size. The constructor therefore installs the column before it adds the button to the
    // row. Height follows width because the entry's text wraps.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so it must be overridden. It draws nothing
    // because the child labels show all the content.
    void paintEvent(QPaintEvent*) override { }
};

} // namespace

QStringList ContextEntryRow::reviewLines(const ContextEntry& entry, double now)
{
    if (!entry.approval)
        return { QStringLiteral("Needs your review") };
    const QString checked = QStringLiteral("Sources checked again at export");
    // The end moment itself counts as expired: with expiresAt 1000, a `now` of 999 still gives the
    // "Reviewed" line and a `now` of 1000 gives "Expired".
    if (entry.approval->expiresAt <= now)
        return { QStringLiteral("Expired \u00B7 review again"), checked };
    // A hand-edited file may hold any finite date; it is shown as the nearest calendar date.
    const QString date = ReferenceDate::format(heldToCalendar(entry.approval->expiresAt), QStringLiteral("yMMMd"));
    return { QStringLiteral("Reviewed \u00B7 expires ") + date, checked };
}

ContextEntryRow::ContextEntryRow(const ContextEntry& entry, bool ticked, double now, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("context.row.") + uuidString(entry.id));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(rowSpacing);

    m_tick = new QToolButton(this);
    m_tick->setObjectName(QStringLiteral("context.select.") + uuidString(entry.id));
    m_tick->setCheckable(true);
    m_tick->setAutoRaise(true);
    // Drawn by its symbol alone: no pressed or checked panel behind it.
    m_tick->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    m_tick->setFixedSize(tickSize, tickSize);
    m_tick->setIconSize(QSize(tickSymbolSize, tickSymbolSize));
    m_tick->setAccessibleName(QStringLiteral("Include ") + label(entry.section) + QStringLiteral(" entry in export"));
    m_tick->setToolTip(QStringLiteral("Include in export"));
    showTick(ticked);
    // A click has already changed the checked state when this runs, so showTick only brings the
    // symbol and the accessible description in line before the caller hears of it.
    connect(m_tick, &QToolButton::toggled, this, [this](bool on) {
        showTick(on);
        if (onTick)
            onTick(on);
    });
    row->addWidget(m_tick, 0, Qt::AlignTop);

    auto* open = new EntryButton(this);
    open->setObjectName(QStringLiteral("context.entry.") + uuidString(entry.id));
    open->setAccessibleName(entry.text);
    open->setCursor(Qt::PointingHandCursor);
    connect(open, &QAbstractButton::clicked, this, [this] {
        if (onOpen)
            onOpen();
    });
    auto* column = new QVBoxLayout(open);
    column->setContentsMargins(0, columnSpacing, 0, columnSpacing);
    column->setSpacing(columnSpacing);
    auto* text = new LineLimitedLabel(3, open);
    text->setFont(StudioFont::sized(StudioFont::headline));
    text->setText(entry.text);
    column->addWidget(text);
    auto* facts = new QHBoxLayout;
    facts->setSpacing(8);
    m_facts = caption(label(entry.kind) + QStringLiteral(" \u00B7 ") + sourceCount(entry.sources.size()),
        StudioFont::caption, open);
    // One short line: wrapped, the row's stretch squeezes it to "1" over "source".
    m_facts->setWordWrap(false);
    facts->addWidget(m_facts);
    facts->addStretch(1);
    auto* chevron = new QLabel(open);
    chevron->setPixmap(Symbols::pixmap(QStringLiteral("chevron.right"), StudioFont::caption, studioSecondaryText(),
        devicePixelRatioF()));
    facts->addWidget(chevron);
    column->addLayout(facts);
    m_review = reviewState(entry, now, open);
    column->addWidget(m_review);
    // Mouse events must fall through the labels to the button, or a click on the text would not
    // open the entry. The search is recursive and finds only children that exist by now, so it has
    // to stay after the last one is added, the nested review labels included.
    for (QWidget* child : open->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(open, 1);
}

void ContextEntryRow::showTick(bool ticked)
{
    // With its signals blocked the tool button does not emit toggled from setChecked, so showing a
    // state here is not reported through onTick as the person's choice.
    const QSignalBlocker quiet(m_tick);
    m_tick->setChecked(ticked);
    const QString symbol = ticked ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square");
    m_tick->setIcon(Symbols::icon(symbol, tickSymbolSize, ticked ? studioAccent() : studioSecondaryText()));
    m_tick->setAccessibleDescription(ticked ? QStringLiteral("Selected") : QStringLiteral("Not selected"));
}

QString ContextEntryRow::reviewText() const
{
    QStringList texts;
    // The pencil symbol is a QLabel too, but it holds a pixmap and no text, so the empty check
    // keeps it from adding a blank line. An approved entry gives its two lines joined by a line
    // break.
    for (const QLabel* label : m_review->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts.join(u'\n');
}

QString ContextEntryRow::factsText() const
{
    return m_facts->text();
}

void ContextEntryRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background is solid black or white, chosen from the palette at each paint rather than
    // stored.
    painter.fillRect(rect(), PrimaryButton::isDarkScheme(palette()) ? Qt::black : Qt::white);
}

void ContextEntryRow::changeEvent(QEvent* event)
{
    // Since the colour is worked out while painting, a repaint is enough to follow a switch
    // between light and dark.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace cantomelle
