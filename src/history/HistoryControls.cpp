/*
 * Builds the controls for saved history and carries out a new retention or the retry of an
 * unfinished removal. A limited retention passes from the menu through chooseRetention() and
 * propose() to a confirmation box, while keeping everything and the retry go straight to apply().
 * That starts the coroutine run(), which awaits the store, then records or clears the failure and
 * refreshes the controls if they still exist. Signals of the store and the recorder also lead to
 * refresh(), and the lock is tested again when an action starts.
 */
#include "history/HistoryControls.h"

#include "dictation/Recorder.h"
#include "history/HistoryFailure.h"
#include "history/HistoryLock.h"
#include "history/HistoryMessageBox.h"
#include "history/HistoryRemovalButton.h"
#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"
#include "store/LibraryStore.h"
#include "ui/LoadingState.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

QLabel* secondaryNote(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(StudioFont::callout), parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

QHBoxLayout* labelledRow(const QString& text, QWidget* field, QWidget* parent)
{
    // The row has no parent until the caller passes it to addLayout(), which takes it over. The
    // stretch pushes the field to the far edge.
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label);
    row->addStretch();
    row->addWidget(field);
    return row;
}

} // namespace

QString HistoryControls::confirmMessage(HistoryRetention retention)
{
    // The enumerator's value is used as the day count, so a value of 30 reads “Keep the last 30
    // days”. chooseRetention() never brings `forever` here, for which the sentence would make no
    // sense.
    return QStringLiteral("Keep the last %1 days. Older dictations and their saved originals will be removed from this "
                          "computer. This cannot be undone without a backup.")
        .arg(QLocale().toString(int(retention)));
}

HistoryControls::HistoryControls(LibraryStore& store, Recorder& recorder, QWidget* parent)
    : QWidget(parent), m_store(store), m_recorder(recorder)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_retention = new QToolButton(this);
    m_retention->setObjectName(QStringLiteral("mac.retention"));
    m_retention->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_retention);
    for (const HistoryRetention retention : kHistoryRetentions) {
        QAction* item = menu->addAction(label(retention));
        // The retention is captured by value, since the loop variable is gone by the time an item
        // is triggered.
        connect(item, &QAction::triggered, this, [this, retention] { chooseRetention(retention); });
    }
    m_retention->setMenu(menu);
    layout->addLayout(labelledRow(keepHistoryLabel, m_retention, this));
    layout->addWidget(secondaryNote(explanation, this));

    m_savedEntries = new QLabel(this);
    m_savedEntries->setObjectName(QStringLiteral("mac.history.savedEntries"));
    layout->addLayout(labelledRow(savedEntriesLabel, m_savedEntries, this));

    // Without an id the button deletes the whole history. It follows the lock by itself, so
    // refresh() does not enable or disable it.
    m_deleteAll = new HistoryRemovalButton(store, recorder, std::nullopt, {}, this);
    layout->addWidget(m_deleteAll, 0, Qt::AlignLeft);
    m_locked = secondaryNote(lockedText, this);
    layout->addWidget(m_locked);

    m_error = plainLabel(QString(), StudioFont::sized(StudioFont::callout), this);
    m_error->setObjectName(QStringLiteral("mac.history.error"));
    setTextColor(m_error, QColor(255, 69, 58));
    layout->addWidget(m_error);
    m_retry = new QPushButton(retryTitle, this);
    m_retry->setObjectName(QStringLiteral("mac.history.retry"));
    // An empty optional asks run() for the retry instead of a new setting.
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (!historyChangesLocked(m_store, m_recorder))
            apply(std::nullopt);
    });
    layout->addWidget(m_retry, 0, Qt::AlignLeft);
    layout->addWidget(secondaryNote(closingNote, this));

    // The lock depends on both the store and the recorder, so the signals of both are followed;
    // missing one would leave the controls enabled or disabled wrongly.
    connect(&store, &LibraryStore::changed, this, &HistoryControls::refresh);
    connect(&store, &LibraryStore::busyChanged, this, &HistoryControls::refresh);
    connect(&recorder, &Recorder::changed, this, &HistoryControls::refresh);
    refresh();
}

QMessageBox* HistoryControls::confirmation() const
{
    return m_confirmation;
}

void HistoryControls::refresh()
{
    const bool locked = historyChangesLocked(m_store, m_recorder);
    m_retention->setText(label(m_store.historyRetention()));
    m_retention->setEnabled(!locked);
    // Both counts are added as 64-bit numbers: 120 dictations and 30 imported entries show as 150.
    // Before the store has loaded, the loading title stands here instead of a misleading 0.
    m_savedEntries->setText(m_store.loaded()
            ? QLocale().toString(qint64(m_store.data().history.size()) + m_store.importedCount())
            : LoadingState::title);
    m_locked->setVisible(locked);
    // The failure of the last action started here goes before the store's own error, and stays
    // until a later run() succeeds. The store's error alone is enough to bring up the message and
    // the retry button.
    const std::optional<QString> message = m_failure ? m_failure : m_store.historyError();
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
    m_retry->setVisible(message.has_value());
    m_retry->setEnabled(!locked);
}

void HistoryControls::chooseRetention(HistoryRetention retention)
{
    if (retention != HistoryRetention::forever) {
        propose(retention);
        return;
    }
    // Keeping everything removes nothing new, so it needs no confirmation.
    if (!historyChangesLocked(m_store, m_recorder))
        apply(retention);
}

void HistoryControls::propose(HistoryRetention retention)
{
    // Closing the old box emits finished, whose handler clears m_proposed, so this has to come
    // before the new proposal is stored.
    if (m_confirmation)
        m_confirmation->close();
    m_proposed = retention;
    QMessageBox* box = historyMessageBox(this, confirmTitle, confirmMessage(retention));
    QPushButton* applying = box->addButton(applyButton, QMessageBox::DestructiveRole);
    QPushButton* keep = box->addButton(keepSettingButton, QMessageBox::RejectRole);
    // Enter and Escape both choose to keep the setting; removal takes a deliberate click.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    connect(box, &QMessageBox::buttonClicked, this, [this, applying](QAbstractButton* clicked) {
        // buttonClicked arrives before finished, so the proposal is still there to read. Taking it
        // out uses it up, and the lock is tested again because a dictation may have started while
        // the box was open.
        const std::optional<HistoryRetention> chosen = std::exchange(m_proposed, std::nullopt);
        if (clicked == applying && chosen && !historyChangesLocked(m_store, m_recorder))
            apply(chosen);
    });
    // Closed any other way, the proposal is dropped too.
    connect(box, &QDialog::finished, this, [this] { m_proposed.reset(); });
    // The box deletes itself once closed, and the QPointer then becomes null, so confirmation()
    // never returns a dangling box.
    m_confirmation = box;
    box->open();
}

void HistoryControls::apply(std::optional<HistoryRetention> retention)
{
    // The coroutine can outlive this widget, hence the QPointer. The store and the recorder are
    // held by reference and must outlive it.
    spawnDetached([self = QPointer(this), &store = m_store, &recorder = m_recorder, retention] {
        return run(self, store, recorder, retention);
    });
}

QCoro::Task<void> HistoryControls::run(
    QPointer<HistoryControls> self, LibraryStore& store, Recorder& recorder, std::optional<HistoryRetention> retention)
{
    // The error is kept so that the steps after the try block run for success and failure alike.
    std::exception_ptr failed;
    try {
        if (retention)
            co_await store.setHistoryRetention(*retention);
        else
            co_await store.retryHistoryRemoval(Clock::current().date());
    } catch (...) {
        failed = std::current_exception();
    }
    // The widget may have been destroyed during the wait. The recorder is still told below,
    // because its preview does not depend on these controls.
    if (self) {
        self->m_failure = failed ? std::optional(historyFailureMessage(store, failed)) : std::nullopt;
        self->refresh();
    }
    recorder.dropPreviewIfRemoved();
}

} // namespace cantomelle
