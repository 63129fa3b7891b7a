#include "notes/views/NotesAIFailure.h"

#include "notes/ai/NotesAIFailureText.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace cantomelle {

NotesAIFailure::NotesAIFailure(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_icon = new QLabel(this);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_button = new QPushButton(this);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    row->addSpacing(8);
    row->addWidget(m_button, 0, Qt::AlignTop);
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_opensAccount)
            Q_EMIT openAccount();
        else
            Q_EMIT retry();
    });
}

void NotesAIFailure::show(NotesAIError::Kind error, bool offersRetry)
{
    const NotesAIFailureText text = NotesAIFailureText::of(error);
    m_symbol = text.symbol;
    m_icon->setPixmap(Symbols::pixmap(text.symbol, 14, QColor(0xff, 0x95, 0x00), devicePixelRatioF()));
    m_text->setText(text.sentence);
    m_opensAccount = text.button == NotesAIFailureText::Button::openAccount;
    m_button->setText(m_opensAccount ? QStringLiteral("Open Account") : QStringLiteral("Try again"));
    m_button->setVisible(m_opensAccount || offersRetry);
}

QString NotesAIFailure::sentence() const
{
    return m_text->text();
}

QString NotesAIFailure::buttonText() const
{
    return m_button->isVisibleTo(this) ? m_button->text() : QString();
}

} // namespace cantomelle
