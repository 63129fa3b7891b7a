#include "notes/views/NotesAIUpsell.h"

#include "ui/OutlinedBox.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cantomelle {

NotesAIUpsell::NotesAIUpsell(const QString& title, const QString& message, const QString& button, QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new OutlinedBox(14, this);
    outer->addWidget(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    auto* heading = new QLabel(title, this);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    auto* text = new QLabel(message, this);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1").arg(studioSecondaryText().name()));
    auto* action = new PrimaryButton(button, false, this);
    action->setSymbol(QStringLiteral("sparkles"));
    action->setObjectName(QStringLiteral("notes.ai.upsell"));
    column->addWidget(heading);
    column->addWidget(text);
    column->addWidget(action, 0, Qt::AlignLeft);
    connect(action, &QPushButton::clicked, this, &NotesAIUpsell::triggered);
}

} // namespace cantomelle
