/*
 * Stacks one dictation's date, its text, an optional fold-out with the original wording and an
 * exclude button above a divider. The content is fixed at construction. Excluding is only reported
 * through the callback, so the owner has to drop the record and remove the row.
 */
#include "context/ui/ContextEntrySourceRow.h"

#include "context/ui/ContextSourceRow.h"
#include "runtime/JsonCoding.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

// Mouse selection lets the person copy a passage from the text or from the original wording.
QLabel* selectable(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(StudioFont::callout), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ContextEntrySourceRow::ContextEntrySourceRow(const CaptureResult& record, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("context.entrySource.") + uuidString(record.id));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(8);
    QLabel* date = plainLabel(ContextSourceRow::dateText(record.createdAt), StudioFont::sized(StudioFont::caption), this);
    setTextColor(date, studioSecondaryText());
    column->addWidget(date);
    column->addWidget(selectable(record.text.toString(), this));
    // The toggle and its label are built only when there is an original that differs from the
    // text. Otherwise m_original stays null, so callers of originalToggle must check it.
    if (record.originalText && *record.originalText != record.text) {
        m_original = new QToolButton(this);
        m_original->setText(QStringLiteral("Original wording"));
        m_original->setCheckable(true);
        m_original->setArrowType(Qt::RightArrow);
        m_original->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_original->setAutoRaise(true);
        QLabel* original = selectable(record.originalText->toString(), this);
        // Hidden at first to match the right arrow and the unchecked toggle; the handler below
        // then changes arrow and visibility together.
        original->setVisible(false);
        connect(m_original, &QToolButton::toggled, this, [this, original](bool open) {
            m_original->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            original->setVisible(open);
        });
        column->addWidget(m_original, 0, Qt::AlignLeft);
        column->addWidget(original);
    }
    m_exclude = new QPushButton(QStringLiteral("Exclude source"), this);
    m_exclude->setFont(StudioFont::sized(StudioFont::caption));
    m_exclude->setFlat(true);
    setTextColor(m_exclude, QColor(0xd7, 0x3a, 0x31));
    // onExclude is read when the button is clicked, so it can be set after construction, and a
    // click without it does nothing.
    connect(m_exclude, &QPushButton::clicked, this, [this] {
        if (onExclude)
            onExclude();
    });
    column->addWidget(m_exclude, 0, Qt::AlignLeft);
    column->addWidget(new HairlineDivider(this));
}

} // namespace cantomelle
