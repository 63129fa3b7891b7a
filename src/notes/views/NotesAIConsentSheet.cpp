#include "notes/views/NotesAIConsentSheet.h"

#include "notes/ai/NotesAIConsentModel.h"
#include "runtime/TaskHandle.h"
#include "ui/AccessibleHeading.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/Symbols.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

using StateKind = NotesAIConsentModel::State::Kind;

QCoro::Task<void> allowOn(std::shared_ptr<NotesAIConsentModel> model)
{
    QCoro::Task<void> allowing = model->allow();
    co_await allowing;
}

const QStringList kIcons { QStringLiteral("doc.text"), QStringLiteral("waveform"), QStringLiteral("hand.raised"),
    QStringLiteral("gearshape") };

} // namespace

QStringList NotesAIConsentSheet::rowTexts()
{
    return { QStringLiteral("To write a summary or answer a question, the note\u2019s text goes to Claude: the "
                            "transcript, your thoughts and the summary."),
        QStringLiteral("Audio never leaves this computer."), QStringLiteral("Nothing is sent until you choose Allow."),
        QStringLiteral("You can turn this off any time in Settings.") };
}

NotesAIConsentSheet::NotesAIConsentSheet(std::shared_ptr<NotesAIConsentModel> model, QWidget* parent)
    : QDialog(parent), m_model(std::move(model))
{
    setObjectName(QStringLiteral("notes.consent"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(440);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setFixedSize(36, 36);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Symbols::pixmap(QStringLiteral("sparkles"), 20, studioAccent(), devicePixelRatioF()));
    header->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Use Claude for Notes?"), this);
    QFont font = title->font();
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    markAsHeading(title);
    header->addWidget(title, 1);
    column->addLayout(header);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(12);
    const QStringList texts = rowTexts();
    for (int i = 0; i < texts.size(); ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* symbol = new QLabel(this);
        symbol->setFixedWidth(16);
        symbol->setPixmap(Symbols::pixmap(kIcons[i], 12, studioSecondaryText(), devicePixelRatioF()));
        row->addWidget(symbol, 0, Qt::AlignTop);
        auto* text = new QLabel(texts[i], this);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        rows->addLayout(row);
    }
    column->addLayout(rows);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("notes.consent.error"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #ff9500"));
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_notNow = new QPushButton(QStringLiteral("Not now"), this);
    m_notNow->setObjectName(QStringLiteral("notes.consent.not-now"));
    m_notNow->setAutoDefault(false);
    buttons->addWidget(m_notNow);
    m_allow = new PrimaryButton(QStringLiteral("Allow"), false, this);
    m_allow->setObjectName(QStringLiteral("notes.consent.allow"));
    m_allow->setDefault(true);
    buttons->addWidget(m_allow);
    column->addLayout(buttons);

    connect(m_notNow, &QPushButton::clicked, this, [this] { m_model->decline(); });
    connect(m_allow, &QPushButton::clicked, this, [this] {
        auto allowing = [model = m_model] { return allowOn(model); };
        spawnDetached(std::move(allowing));
    });
    connect(m_model.get(), &NotesAIConsentModel::changed, this, &NotesAIConsentSheet::refresh);
    refresh();
}

bool NotesAIConsentSheet::updating() const
{
    return m_model->state().kind == StateKind::updating;
}

void NotesAIConsentSheet::refresh()
{
    const NotesAIConsentModel::State& state = m_model->state();
    if (state.kind == StateKind::failed) {
        m_error->setText(state.error == NotesAIError::Kind::offline
                ? QStringLiteral("Needs internet. Connect, then choose Allow again.")
                : QStringLiteral("That didn\u2019t go through. Nothing was sent. Try Allow again."));
        m_error->setProperty("symbol",
            state.error == NotesAIError::Kind::offline ? QStringLiteral("wifi.slash") : QStringLiteral("exclamationmark.circle"));
    }
    m_error->setVisible(state.kind == StateKind::failed);
    m_allow->setEnabled(!updating());
    m_allow->setSymbol(updating() ? QStringLiteral("hourglass") : QString());
    if (!m_model->request() && isVisible())
        accept();
}

void NotesAIConsentSheet::reject()
{
    // Escape is "Not now", except while the consent is being written.
    if (updating())
        return;
    m_model->decline();
    if (isVisible())
        QDialog::reject();
}

void NotesAIConsentSheet::closeEvent(QCloseEvent* event)
{
    if (updating()) {
        event->ignore();
        return;
    }
    m_model->decline();
    QDialog::closeEvent(event);
}

} // namespace cantomelle
