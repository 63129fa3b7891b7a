/*
 * Lays out the backup controls and wires them to LibraryBackupFlow, which does the exporting and
 * importing. Signals of the store and the recorder lead to update, which derives what is enabled
 * and visible from their present state, so no flag is kept here. Results come back as a sentence
 * through a callback, while failures go to the store's error.
 */
#include "app/backups/LibraryBackupControls.h"

#include "app/backups/LibraryBackupFlow.h"
#include "app/backups/LibraryDialogs.h"
#include "dictation/Recorder.h"
#include "store/BackupFailureSentence.h"
#include "store/LibraryStore.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

// Callers discard the task, so an exception leaving it would be lost; it is caught here and
// becomes the store's error. The store must outlive the wait.
QCoro::Task<void> forget(LibraryStore& store)
{
    try {
        co_await store.forgetUnfinishedRestore();
    } catch (...) {
        store.setError(backupFailureSentence(std::current_exception()));
    }
}

QPushButton* button(const QString& title, const char* name, QWidget* parent)
{
    auto* made = new QPushButton(title, parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

} // namespace

LibraryBackupControls::LibraryBackupControls(LibraryStore& store, Recorder& recorder, LibraryDialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_store(store), m_recorder(recorder), m_dialogs(dialogs)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_includeHistory = new QCheckBox(QStringLiteral("Include dictation history"), this);
    m_includeHistory->setObjectName(QStringLiteral("library-export-history"));
    m_includeHistory->setChecked(true);
    layout->addWidget(m_includeHistory);

    auto* buttons = new QHBoxLayout;
    m_export = button(QStringLiteral("Export my Cantomelle library\u2026"), "library-export", this);
    m_import = button(QStringLiteral("Import library\u2026"), "library-import", this);
    buttons->addWidget(m_export);
    buttons->addWidget(m_import);
    buttons->addStretch();
    layout->addLayout(buttons);

    // The spinner and its text sit in one widget, so that update can show or hide the whole row
    // with a single call.
    m_progress = new QWidget(this);
    auto* progress = new QHBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QProgressBar(m_progress);
    // An empty range makes the bar show endless activity, since no percentage is known.
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(120);
    progress->addWidget(spinner);
    progress->addWidget(plainLabel(QStringLiteral("Updating library\u2026"), StudioFont::sized(StudioFont::callout), m_progress));
    progress->addStretch();
    layout->addWidget(m_progress);

    m_outcome = plainLabel(QString(), StudioFont::sized(StudioFont::callout), this);
    m_outcome->setObjectName(QStringLiteral("library-backup-outcome"));
    m_outcome->hide();
    layout->addWidget(m_outcome);

    m_forget = button(QStringLiteral("Forget unfinished restore"), "library-forget-restore", this);
    layout->addWidget(m_forget, 0, Qt::AlignLeft);

    QLabel* text = plainLabel(explanation, StudioFont::sized(StudioFont::callout), this);
    setTextColor(text, studioSecondaryText());
    layout->addWidget(text);

    // An export or import can outlast this widget, for instance while a file is being written. The
    // guarded pointer then turns null and the sentence is dropped, where a captured this would
    // dangle.
    const auto outcome = [controls = QPointer(this)](const QString& sentence) {
        if (controls)
            controls->showOutcome(sentence);
    };
    connect(m_export, &QPushButton::clicked, this, [this, outcome] {
        // The old sentence goes as soon as a new attempt starts, so it can't be taken for the new
        // result. If the attempt fails or is called off, the line stays hidden.
        m_outcome->hide();
        LibraryBackupFlow::exportLibrary(this, m_store, m_dialogs, m_includeHistory->isChecked(), outcome);
    });
    connect(m_import, &QPushButton::clicked, this, [this, outcome] {
        m_outcome->hide();
        LibraryBackupFlow::chooseAndRestore(this, m_store, m_recorder, m_dialogs, outcome);
    });
    connect(m_forget, &QPushButton::clicked, this, &LibraryBackupControls::forgetUnfinishedRestore);
    connect(&m_store, &LibraryStore::changed, this, &LibraryBackupControls::update);
    connect(&m_store, &LibraryStore::busyChanged, this, &LibraryBackupControls::update);
    connect(&m_recorder, &Recorder::changed, this, &LibraryBackupControls::update);
    // The signals report only later changes, so the first state has to be set by hand.
    update();
}

// Runs on each signal and recomputes everything, so the order in which signals arrive doesn't
// matter. Export and import are off during a dictation as well as during library work. Forgetting
// a restore waits for the library alone: while recording with an idle store, that button stays
// enabled and the other two are greyed out.
void LibraryBackupControls::update()
{
    const bool enabled = LibraryBackupFlow::controlsEnabled(m_store, m_recorder);
    m_export->setEnabled(enabled);
    m_import->setEnabled(enabled);
    m_progress->setVisible(m_store.libraryBusy());
    m_forget->setVisible(m_store.restorePending());
    m_forget->setEnabled(!m_store.libraryBusy());
}

void LibraryBackupControls::showOutcome(const QString& sentence)
{
    m_outcome->setText(sentence);
    // Keeps the name given to screen readers equal to the visible sentence when a later outcome
    // replaces an earlier one.
    m_outcome->setAccessibleName(sentence);
    m_outcome->show();
}

void LibraryBackupControls::forgetUnfinishedRestore()
{
    // The callback captures the store and not this widget, so it doesn't depend on the controls
    // still existing when the answer comes.
    m_dialogs.confirm(this, QStringLiteral("Forget the unfinished restore?"), forgetDetail,
        QStringLiteral("Forget unfinished restore"), [&store = m_store] { (void)forget(store); });
}

} // namespace cantomelle
