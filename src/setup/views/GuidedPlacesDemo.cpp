/*
 * Animates the example by working out each frame from the time since the widget was shown.
 * `showEvent` records the start and spawns `tick`, which does nothing but request repaints;
 * `paintEvent` then takes the current frame and `paintCard` draws it from top to bottom. Since the
 * clock picks the frame, a late or merged repaint skips ahead and does not slow the loop. Hiding
 * cancels the ticking and clears the start together, so that the next show begins afresh.
 */
#include "setup/views/GuidedPlacesDemo.h"

#include "runtime/Clock.h"
#include "setup/views/GuidedListeningStrip.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace cantomelle {

namespace {

// These sizes feed both `sizeHint` and `paintCard`, which keeps the reserved height and the drawn
// rows in step.
constexpr double padding = 18;
constexpr double spacing = 14;
constexpr double headerHeight = 18;
constexpr double boxPadding = 12;

QFont nameFont()
{
    return GuidedFont::sized(GuidedFont::subheadline, QFont::DemiBold);
}

QFont resultFont()
{
    return GuidedFont::sized(GuidedFont::body);
}

QFont spokenFont()
{
    return GuidedFont::sized(GuidedFont::callout, QFont::Normal, true);
}

QFont captionFont()
{
    return GuidedFont::sized(GuidedFont::caption2, QFont::DemiBold);
}

// Room for two lines of the written text, and at least 52 points.
double resultBoxHeight()
{
    // The padding adds 24 in all: a line spacing of 20 gives 64, while one of 12 gives 48 and is
    // raised to 52.
    return std::max(52.0, 2 * QFontMetricsF(resultFont()).lineSpacing() + 2 * boxPadding);
}

// Two lines are reserved however short the spoken text is, so the strip below does not move as
// words appear.
double spokenHeight()
{
    return 2 * QFontMetricsF(spokenFont()).lineSpacing();
}

void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& fill, const QColor& line)
{
    // The half-point inset keeps the 1-point line wholly inside `rect`, which matters for the
    // card, whose rectangle is the widget's own.
    QPainterPath shape;
    shape.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(line, 1));
    painter.drawPath(shape);
}

} // namespace

GuidedPlacesDemo::GuidedPlacesDemo(
    std::vector<SetupPlace> places, double cycle, bool reduceMotion, const GuidedSetupTheme& theme, QWidget* parent)
    : QWidget(parent), m_places(std::move(places)), m_cycle(cycle), m_reduceMotion(reduceMotion), m_theme(theme)
{
    setObjectName(QStringLiteral("macSetup.placesDemo"));
    // `places` has been moved from by now, so the label has to be made from the member.
    setAccessibleName(PlacesDemo::accessibilityLabel(m_places));
    setMaximumWidth(int(maximumWidth));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is taken from the fonts once, here; the width stays free up to the maximum.
    setFixedHeight(sizeHint().height());
}

GuidedPlacesDemo::~GuidedPlacesDemo() = default;

QSize GuidedPlacesDemo::sizeHint() const
{
    // Five rows and the four gaps between them, mirroring the steps of `y` in `paintCard`. A row
    // added there needs its height and gap added here, or the caption falls outside the widget.
    // Rounding up keeps a fraction of a point from being cut off.
    const double height = 2 * padding + headerHeight + spacing + resultBoxHeight() + spacing + spokenHeight() + spacing
        + GuidedListeningStrip::height + spacing + QFontMetricsF(captionFont()).height();
    return { int(maximumWidth), int(std::ceil(height)) };
}

PlacesDemoFrame GuidedPlacesDemo::currentFrame() const
{
    // Before the first show and after a hide there is no start, and the elapsed time counts as
    // zero.
    const double sinceStart = m_start ? clock().now().count() - *m_start : 0.0;
    return PlacesDemo::frame(m_places, PlacesDemo::elapsed(sinceStart, m_cycle, m_reduceMotion), m_cycle);
}

void GuidedPlacesDemo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A second show event without a hide between would otherwise restart the loop and replace the
    // running ticker.
    if (m_start)
        return;
    // The start is recorded with reduced motion too; only the ticker is left out, and `elapsed` is
    // told of the setting when a frame is worked out.
    m_start = clock().now().count();
    if (!m_reduceMotion) {
        // The task gets a `QPointer`, not a bare `this`, because the coroutine can resume after
        // the widget is gone.
        m_ticking = spawn([demo = QPointer<GuidedPlacesDemo>(this)](CancelToken token) {
            return tick(demo, std::move(token));
        });
    }
}

void GuidedPlacesDemo::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Shown again, the loop starts over at the first place.
    m_ticking.cancel();
    // Clearing the start also lets `showEvent` pass its early return and spawn a new ticker.
    m_start.reset();
}

// Static, with its parameters taken by value: the coroutine frame holds its own pointer and token
// and never relies on `this` across a suspension.
QCoro::Task<void> GuidedPlacesDemo::tick(QPointer<GuidedPlacesDemo> demo, CancelToken token)
{
    // `Cancelled` is the ordinary way out when the widget is hidden, so it is caught and the task
    // finishes normally.
    try {
        while (demo) {
            co_await clock().sleepFor(Seconds(1.0 / PlacesDemo::framesPerSecond), token);
            // The widget may have been destroyed during the sleep, so the pointer is tested again
            // before use.
            if (demo)
                demo->update();
        }
    } catch (const Cancelled&) {
    }
}

void GuidedPlacesDemo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCard(painter, currentFrame());
    ++m_framesDrawn;
}

// `y` walks down the rows: header, written text, spoken words, strip, caption. Each step adds the
// row's height and one gap, so the order of the blocks matters. The pen, brush and font carry over
// from one block to the next, and each block sets what it needs.
void GuidedPlacesDemo::paintCard(QPainter& painter, const PlacesDemoFrame& frame)
{
    const QRectF card = QRectF(rect());
    strokeInside(painter, card, 20, m_theme.surface, m_theme.border);
    const PlaceSample& sample = placeSample(frame.place);
    const double left = card.left() + padding;
    const double width = card.width() - 2 * padding;
    double y = card.top() + padding;

    const double dpr = devicePixelRatioF();
    // For a place not yet seen, `operator[]` inserts a null pixmap. The reference points into the
    // map, so the symbol drawn below is stored for later frames.
    QPixmap& symbol = m_placeSymbols[frame.place];
    if (symbol.isNull())
        symbol = Symbols::pixmap(sample.symbol, 16, m_theme.accent, dpr);
    painter.drawPixmap(QPointF(left, y + 1), symbol);
    painter.setFont(nameFont());
    painter.setPen(m_theme.ink);
    painter.drawText(QRectF(left + 24, y, width - 24, headerHeight), Qt::AlignLeft | Qt::AlignVCenter, sample.name);
    // A single place gets no dots. Three places take 3 × 6 + 2 × 5 = 28 points, so the dots start
    // 28 points before the right edge and end flush with it.
    if (frame.placeCount >= 2) {
        constexpr double dot = 6;
        constexpr double dotSpacing = 5;
        const double dotsWidth = frame.placeCount * dot + (frame.placeCount - 1) * dotSpacing;
        for (int i = 0; i < frame.placeCount; ++i) {
            const QRectF circle(left + width - dotsWidth + i * (dot + dotSpacing), y + (headerHeight - dot) / 2, dot, dot);
            painter.setPen(Qt::NoPen);
            painter.setBrush(i == frame.placeIndex ? m_theme.accent : m_theme.border);
            painter.drawEllipse(circle);
        }
        // Without this reset, the outline drawn by `strokeInside` below would also fill the result
        // box with the last dot's colour.
        painter.setBrush(Qt::NoBrush);
    }
    y += headerHeight + spacing;

    const QRectF box(left, y, width, resultBoxHeight());
    strokeInside(painter, box, 12, m_theme.canvas, m_theme.border);
    painter.setFont(resultFont());
    // The text is muted while listening and takes the full ink colour once the written result is
    // shown.
    painter.setPen(frame.listening ? m_theme.secondary() : m_theme.ink);
    painter.drawText(box.adjusted(boxPadding, boxPadding, -boxPadding, -boxPadding),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, frame.result);
    y += box.height() + spacing;

    painter.setFont(spokenFont());
    painter.setPen(m_theme.secondary());
    painter.drawText(QRectF(left, y, width, spokenHeight()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
        frame.spokenLine);
    y += spokenHeight() + spacing;

    // One kept pixmap for each state; the reference makes the assignment below fill the member
    // itself.
    QPixmap& mark = frame.listening ? m_listeningMark : m_doneMark;
    if (mark.isNull())
        mark = GuidedListeningStrip::mark(frame.listening, dpr);
    GuidedListeningStrip::paint(
        painter, QRectF(left, y, width, GuidedListeningStrip::height), frame.listening, frame.phase, m_theme, mark);
    y += GuidedListeningStrip::height + spacing;

    // The strip leaves its own font and white pen on the painter, so both are set again for the
    // caption.
    painter.setFont(captionFont());
    painter.setPen(m_theme.tertiary());
    painter.drawText(QRectF(left, y, width, QFontMetricsF(captionFont()).height()), Qt::AlignLeft | Qt::AlignTop,
        QStringLiteral("Example"));
}

} // namespace cantomelle
