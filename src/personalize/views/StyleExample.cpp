/*
 * Shows a recognized text and its written form in one of two arrangements, side by side or
 * stacked. showExample rebuilds the child widgets through arrange when the arrangement is missing
 * or has to change, then sets both texts. m_recognized and m_written point into the current
 * arrangement, and each rebuild replaces them.
 */
#include "personalize/views/StyleExample.h"

#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace cantomelle {

StyleExample::StyleExample(Colors colors, QWidget* parent) : QWidget(parent), m_colors(std::move(colors))
{
    setObjectName(QStringLiteral("cleanup.example"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void StyleExample::showExample(const StyleChoices::Example& example, bool wide)
{
    // m_arranged forces the first build: m_wide starts false, so a narrow first call would
    // otherwise find nothing to change and use null labels.
    if (!m_arranged || wide != m_wide)
        arrange(wide);
    m_recognized->setText(example.recognized);
    m_written->setText(example.written);
}

QString StyleExample::recognized() const
{
    // Null until the first arrangement, so the text is empty before an example is shown.
    return m_recognized ? m_recognized->text() : QString();
}

QString StyleExample::written() const
{
    return m_written ? m_written->text() : QString();
}

// Builds one titled column and, as a side effect, points m_written or m_recognized at its text
// label. The column has no parent until the caller adds it to a layout installed on m_arrangement,
// which then owns it.
QWidget* StyleExample::side(const QString& label, bool written)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QLabel* title = plainLabel(label, StudioFont::sized(12, QFont::Medium), column);
    setTextColor(title, written ? m_colors.accent : m_colors.secondary);
    layout->addWidget(title);
    QLabel* text = plainLabel(QString(), StudioFont::sized(written ? 20 : 16), column);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColor(text, written ? QColor(Qt::white) : m_colors.secondary);
    text->setObjectName(
        written ? QStringLiteral("cleanup.example.written") : QStringLiteral("cleanup.example.recognized"));
    layout->addWidget(text);
    layout->addStretch();
    (written ? m_written : m_recognized) = text;
    return column;
}

void StyleExample::arrange(bool wide)
{
    // The labels are children of m_arrangement, so their texts are copied out before the delete
    // destroys them. Both pointers dangle until the two side calls below replace them.
    const QString recognized = this->recognized();
    const QString written = this->written();
    delete m_arrangement;
    m_wide = wide;
    m_arranged = true;
    m_arrangement = new QWidget(this);
    if (wide) {
        auto* row = new QHBoxLayout(m_arrangement);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(28);
        row->addWidget(side(QStringLiteral("Recognized speech"), false), 1);
        row->addWidget(new HairlineDivider(m_colors.edge, Qt::Vertical, m_arrangement));
        row->addWidget(side(QStringLiteral("Written text"), true), 1);
    } else {
        auto* column = new QVBoxLayout(m_arrangement);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(20);
        column->addWidget(side(QStringLiteral("Recognized speech"), false));
        auto* arrow = new QHBoxLayout;
        arrow->setSpacing(10);
        auto* symbol = new QLabel(m_arrangement);
        symbol->setPixmap(Symbols::pixmap(QStringLiteral("arrow.down"), 14, m_colors.accent, devicePixelRatioF()));
        arrow->addWidget(symbol);
        arrow->addWidget(new HairlineDivider(m_colors.edge, Qt::Horizontal, m_arrangement), 1);
        column->addLayout(arrow);
        column->addWidget(side(QStringLiteral("Written text"), true));
    }
    m_recognized->setText(recognized);
    m_written->setText(written);
    layout()->addWidget(m_arrangement);
}

} // namespace cantomelle
