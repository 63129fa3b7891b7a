/*
 * Builds a checklist row once, in the constructor: the mark, the title above the status words, and
 * a button if the step can be opened. The row has no setters, so showing a changed state takes a
 * new row.
 */
#include "setup/views/GuidedChecklistRow.h"

#include "setup/views/GuidedSymbolLabel.h"
#include "ui/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

GuidedChecklistRow::GuidedChecklistRow(const QString& title, const QString& state, bool done,
    std::function<void()> action, const QString& identifier, const GuidedSetupTheme& theme, QWidget* parent)
    : QWidget(parent), m_title(title), m_state(state), m_done(done)
{
    // The same identifier, with ".open" added, names the button below, so rows need distinct
    // identifiers for either to be found by name.
    setObjectName(identifier);
    setAccessibleName(title);
    setAccessibleDescription(state);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    layout->addWidget(guidedSymbolLabel(done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle.dashed"),
        GuidedFont::title3, done ? GuidedSetupTheme::green() : theme.secondary(), this));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* titleLabel = plainLabel(title, GuidedFont::sized(GuidedFont::body, QFont::Medium), this);
    setTextColor(titleLabel, theme.ink);
    texts->addWidget(titleLabel);
    QLabel* stateLabel = plainLabel(state, GuidedFont::sized(GuidedFont::footnote), this);
    stateLabel->setObjectName(QStringLiteral("guide.checklist.state"));
    setTextColor(stateLabel, theme.secondary());
    texts->addWidget(stateLabel);
    // The stretch gives the texts all spare width and keeps the button at the right edge.
    layout->addLayout(texts, 1);
    layout->addSpacing(8);

    // An empty `std::function` tests false, so a row without an action gets no button and
    // `m_setUp` stays null.
    if (!done && action) {
        m_setUp = new QPushButton(QStringLiteral("Set up"), this);
        m_setUp->setObjectName(identifier + QStringLiteral(".open"));
        m_setUp->setFlat(true);
        m_setUp->setCursor(Qt::PointingHandCursor);
        m_setUp->setFont(GuidedFont::sized(GuidedFont::subheadline, QFont::DemiBold));
        // `HexArgb` writes the alpha as well, so a translucent accent keeps its transparency in
        // the style sheet.
        m_setUp->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 2px 4px; color: %1; }")
                                   .arg(theme.accent.name(QColor::HexArgb)));
        // The row is the context object, so the connection ends with it. The action is moved into
        // the connection and `action` must not be used after this line.
        connect(m_setUp, &QPushButton::clicked, this, std::move(action));
        layout->addWidget(m_setUp);
    }
}

} // namespace cantomelle
