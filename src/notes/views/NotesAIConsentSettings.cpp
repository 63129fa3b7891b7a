#include "notes/views/NotesAIConsentSettings.h"

#include "notes/ai/NotesAIConsentModel.h"
#include "runtime/TaskHandle.h"
#include "ui/StudioColors.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

using StateKind = NotesAIConsentModel::State::Kind;

QCoro::Task<void> setOn(std::shared_ptr<NotesAIConsentModel> model, bool enabled)
{
    QCoro::Task<void> setting = model->setEnabled(enabled);
    co_await setting;
}

QCoro::Task<void> refreshOn(std::shared_ptr<NotesAIConsentModel> model)
{
    QCoro::Task<void> reading = model->refresh();
    co_await reading;
}

QString failureText(const NotesAIConsentModel& model)
{
    const bool offline = model.state().error == NotesAIError::Kind::offline;
    if (model.failedChange() == true)
        return offline ? QStringLiteral("Needs internet to turn this on.")
                       : QStringLiteral("Couldn\u2019t turn this on just now.");
    return offline ? QStringLiteral("Needs internet to check this.") : QStringLiteral("Couldn\u2019t check this just now.");
}

} // namespace

NotesAIConsentSettings::NotesAIConsentSettings(std::shared_ptr<NotesAIConsentModel> model, bool signedIn, QWidget* parent)
    : QWidget(parent), m_model(std::move(model)), m_signedIn(signedIn)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_switch = new QCheckBox(QStringLiteral("Let Claude read a note\u2019s text for Summary and Ask"), this);
    m_switch->setObjectName(QStringLiteral("settings.notes-ai"));
    column->addWidget(m_switch);
    m_caption = new QLabel(this);
    m_caption->setWordWrap(true);
    m_caption->setStyleSheet(QStringLiteral("color: %1").arg(studioSecondaryText().name()));
    column->addWidget(m_caption);
    m_status = new QWidget(this);
    auto* status = new QHBoxLayout(m_status);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(8);
    m_statusText = new QLabel(m_status);
    m_statusText->setWordWrap(true);
    m_statusText->setStyleSheet(QStringLiteral("color: #ff9500"));
    status->addWidget(m_statusText, 1);
    auto* again = new QPushButton(QStringLiteral("Try again"), m_status);
    again->setObjectName(QStringLiteral("settings.notes-ai.retry"));
    status->addWidget(again);
    column->addWidget(m_status);

    connect(m_switch, &QCheckBox::clicked, this, [this](bool on) {
        auto setting = [model = m_model, on] { return setOn(model, on); };
        spawnDetached(std::move(setting));
        refresh();
    });
    connect(again, &QPushButton::clicked, this, &NotesAIConsentSettings::retry);
    connect(m_model.get(), &NotesAIConsentModel::changed, this, &NotesAIConsentSettings::refresh);
    refresh();
}

void NotesAIConsentSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_readOnShow)
        return;
    m_readOnShow = false;
    if (m_signedIn) {
        auto reading = [model = m_model] { return refreshOn(model); };
        spawnDetached(std::move(reading));
    }
}

void NotesAIConsentSettings::setSignedIn(bool signedIn)
{
    if (signedIn == m_signedIn)
        return;
    m_signedIn = signedIn;
    if (signedIn && !m_readOnShow) {
        auto reading = [model = m_model] { return refreshOn(model); };
        spawnDetached(std::move(reading));
    }
    refresh();
}

void NotesAIConsentSettings::retry()
{
    const std::optional<bool> failed = m_model->failedChange();
    if (failed == false || failed == true) {
        auto setting = [model = m_model, on = *failed] { return setOn(model, on); };
        spawnDetached(std::move(setting));
        return;
    }
    auto reading = [model = m_model] { return refreshOn(model); };
    spawnDetached(std::move(reading));
}

void NotesAIConsentSettings::refresh()
{
    const StateKind kind = m_model->state().kind;
    m_switch->setChecked(kind == StateKind::on);
    m_switch->setEnabled(m_signedIn && kind != StateKind::checking && kind != StateKind::updating);
    m_caption->setText(m_signedIn ? QStringLiteral("Only text is sent: the transcript, your thoughts and the summary. "
                                                   "Audio never leaves this computer. Applies to this sign-in.")
                                  : QStringLiteral("Sign in to choose."));
    m_status->setObjectName(QString());
    if (m_signedIn && m_model->failedChange() == false) {
        m_status->setObjectName(QStringLiteral("settings.notes-ai.off-pending"));
        m_statusText->setText(QStringLiteral(
            "Off on this computer. Your account hasn\u2019t heard yet; press Try again when you\u2019re online."));
    } else if (m_signedIn && kind == StateKind::failed) {
        m_statusText->setText(failureText(*m_model));
    }
    m_status->setVisible(m_signedIn && (m_model->failedChange() == false || kind == StateKind::failed));
}

} // namespace cantomelle
