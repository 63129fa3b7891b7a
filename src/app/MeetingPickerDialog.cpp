/*
 * Asks for the meeting application in a dialog and reports the choice through a callback.
 * Presenting starts a coroutine that waits for two lists, merges them and opens the dialog. A
 * shared token stands for the current presentation: dismissing drops it, and the coroutine gives
 * up when it finds it expired.
 */
#include "app/MeetingPickerDialog.h"

#include "platform/MeetingAudio.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace cantomelle {

MeetingPickerDialog::~MeetingPickerDialog()
{
    // Also expires the token, so a coroutine still waiting does not touch the destroyed object.
    dismiss();
}

void MeetingPickerDialog::present(Answer answer)
{
    // A new presentation replaces the earlier one, whose answer is then never called.
    dismiss();
    m_presentation = std::make_shared<int>();
    presentWhenListed(this, m_presentation, std::move(answer));
}

QCoro::Task<void> MeetingPickerDialog::presentWhenListed(MeetingPickerDialog* self, std::weak_ptr<int> presentation,
                                                         Answer answer)
{
    MeetingAudio& audio = self->m_audio;
    std::vector<AudioApp> apps = (co_await audio.activeApps()).apps;
    // The object may have been dismissed or destroyed during the wait, so the token is checked
    // after each one before self is used again.
    if (presentation.expired())
        co_return;
    const std::vector<AudioApp> windowed = co_await audio.windowedApps();
    if (presentation.expired())
        co_return;
    // Active applications keep their place in front: active 10 and 20 with windowed 20 and 30 give
    // 10, 20, 30.
    for (const AudioApp& app : windowed) {
        if (std::none_of(apps.begin(), apps.end(), [&](const AudioApp& other) { return other.pid == app.pid; }))
            apps.push_back(app);
    }
    std::erase_if(apps, [own = self->m_ownPid](const AudioApp& app) { return app.pid == own; });
    self->show(apps, std::move(answer));
}

void MeetingPickerDialog::show(const std::vector<AudioApp>& apps, Answer answer)
{
    auto* dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Choose the meeting app"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Cantomelle records the sound of the app you choose and your microphone."), dialog));
    auto* list = new QListWidget(dialog);
    for (const AudioApp& app : apps)
        list->addItem(app.name);
    // With a row selected from the start, Record has something to act on; with no applications it
    // is disabled.
    if (!apps.empty())
        list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    QPushButton* record = buttons->addButton(QStringLiteral("Record"), QDialogButtonBox::AcceptRole);
    record->setEnabled(!apps.empty());
    layout->addWidget(buttons);
    QObject::connect(list, &QListWidget::itemDoubleClicked, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, list, apps, answer](int result) {
        const int row = list->currentRow();
        // Answered once: a dismissal by the picker itself says nothing.
        QObject::disconnect(dialog, &QDialog::finished, nullptr, nullptr);
        // The rows were added in the order of the copied list, so the row is its index. No
        // selection is -1, which must be ruled out before the cast makes it a huge number.
        if (result == QDialog::Accepted && row >= 0 && std::size_t(row) < apps.size())
            answer(MeetingContentFilter{{apps[std::size_t(row)]}});
        else
            answer(std::nullopt);
    });
    m_dialog = dialog;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void MeetingPickerDialog::dismiss()
{
    m_presentation.reset();
    if (!m_dialog)
        return;
    // Closing a visible dialog emits finished, which would answer with no choice, so the
    // connection is cut first.
    QDialog* dialog = m_dialog;
    m_dialog = nullptr;
    QObject::disconnect(dialog, &QDialog::finished, nullptr, nullptr);
    dialog->close();
}

} // namespace cantomelle
