/*
 * Shows one message at a time, with the problem winning when both a problem and an outcome are
 * passed. show() sets symbol, font, colour, object name and m_boxed together for the case it
 * picks, and paintEvent() reads m_boxed to decide whether to draw the box behind the labels. The
 * banner starts hidden and hides again when neither argument holds a value.
 */
#include "history/TranscriptResultBanner.h"

#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace cantomelle {

namespace {

const QColor kOrange(255, 159, 10);
const QColor kGreen(48, 209, 88);

} // namespace

QString TranscriptResultBanner::outcomeText(const DictationEditOutcome& outcome)
{
    return outcome.changed ? QStringLiteral("Saved. ") + outcome.message() : nothingChanged;
}

TranscriptResultBanner::TranscriptResultBanner(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    m_symbol = new QLabel(this);
    m_symbol->setAlignment(Qt::AlignTop);
    layout->addWidget(m_symbol);
    m_text = plainLabel(QString(), StudioFont::sized(13, QFont::Medium), this);
    layout->addWidget(m_text, 1);
    setVisible(false);
}

// This overload hides QWidget::show(), so a call on this type needs both arguments.
void TranscriptResultBanner::show(
    const std::optional<DictationEditOutcome>& outcome, const std::optional<QString>& problem)
{
    const qreal ratio = devicePixelRatioF();
    if (problem) {
        m_boxed = false;
        setObjectName(QStringLiteral("edit-problem"));
        m_symbol->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle"), 13, kOrange, ratio));
        m_text->setFont(StudioFont::sized(13));
        m_text->setText(*problem);
        setTextColor(m_text, kOrange);
    } else if (outcome) {
        m_boxed = true;
        setObjectName(QStringLiteral("edit-message"));
        m_symbol->setPixmap(outcome->changed
                ? Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), 13, kGreen, ratio)
                : Symbols::pixmap(QStringLiteral("equal.circle"), 13, studioSecondaryText(), ratio));
        m_text->setFont(StudioFont::sized(13, QFont::Medium));
        m_text->setText(outcomeText(*outcome));
        setTextColor(m_text, palette().color(QPalette::WindowText));
    }
    // The sentence is what a screen reader announces for the banner.
    setAccessibleName(problem || outcome ? m_text->text() : QString());
    // With neither value the labels keep their last content; hiding the widget is what makes the
    // banner empty, and text() relies on that.
    setVisible(problem || outcome);
    update();
}

QString TranscriptResultBanner::text() const
{
    // isHidden() reports only an explicit hide, so the sentence can be read even before the parent
    // window is shown.
    return isHidden() ? QString() : m_text->text();
}

void TranscriptResultBanner::paintEvent(QPaintEvent*)
{
    if (!m_boxed)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it isn't cut off at
    // the widget's edge.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    QColor fill = studioAccent();
    fill.setAlphaF(0.08);
    painter.fillPath(box, fill);
    painter.setPen(studioHairline());
    painter.drawPath(box);
}

} // namespace cantomelle
