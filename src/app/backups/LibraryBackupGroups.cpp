/*
 * Registers the builders of two settings cards: one for switching from Wispr Flow, one for library
 * backups. Both cards lead to the same import in LibraryBackupFlow and use its controlsEnabled, so
 * their import buttons go on and off under the same conditions.
 */
#include "app/backups/LibraryBackupGroups.h"

#include "app/backups/LibraryBackupControls.h"
#include "app/backups/LibraryBackupFlow.h"
#include "app/backups/WisprSwitchCard.h"
#include "app/workspace/WorkspacePages.h"
#include "dictation/Recorder.h"
#include "store/LibraryStore.h"
#include "store/WisprFlowReader.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/StudioSettingsGroup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace cantomelle {

namespace {

const QString kSwitchCaption = QStringLiteral(
    "A Cantomelle library file, or a Cantomelle import file made from Wispr Flow. Wispr Flow\u2019s own Download your "
    "data file leaves out your dictionary and isn\u2019t a format Cantomelle reads, so use Import from Wispr Flow on "
    "the computer where Wispr Flow is installed, or choose its flow.sqlite copied from there.");

// "Import a file…": the same chooser as "Import library…", off while anything is busy.
QPushButton* importFileButton(LibraryStore& store, Recorder& recorder, LibraryDialogs& dialogs, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("Import a file\u2026"), parent);
    button->setObjectName(QStringLiteral("library-import-file"));
    // The button is also the context object, so this connection ends when the button is destroyed
    // and the captured pointer is never used after that. No done callback is passed: a finished
    // import adds no sentence here, while failures still reach the store's error.
    QObject::connect(button, &QPushButton::clicked, button,
        [button, &store, &recorder, &dialogs] { LibraryBackupFlow::chooseAndRestore(button, store, recorder, dialogs); });
    const auto update = [button, &store, &recorder] {
        button->setEnabled(LibraryBackupFlow::controlsEnabled(store, recorder));
    };
    // These two signals cover what controlsEnabled reads, namely the store's busy state and the
    // recorder's. A new condition there would need its own signal here, or the button would keep a
    // stale state.
    QObject::connect(&store, &LibraryStore::busyChanged, button, update);
    QObject::connect(&recorder, &Recorder::changed, button, update);
    update();
    return button;
}

} // namespace

void addLibraryBackupGroups(
    WorkspacePages& pages, LibraryStore& store, Recorder& recorder, UserDefaults& defaults, LibraryDialogs& dialogs)
{
    // The builder captures the arguments by reference. The store, recorder, defaults and dialogs
    // must therefore live for as long as pages may still call it. The same holds for the second
    // builder below.
    pages.setSettingsCard(SettingsCard::wisprSwitch, [&](WorkspaceWindow&) {
        auto* group = new StudioSettingsGroup(
            QStringLiteral("Switch from Wispr Flow"), QStringLiteral("Bring your words, snippets and history over in one step."));
        group->addRow(new WisprSwitchCard(store, defaults, dialogs, true, WisprFlowReader::standardLocation()));
        auto* importRow = new QHBoxLayout;
        // The stretch after the button takes up the spare width, which keeps the button at its own
        // size on the leading side.
        importRow->addWidget(importFileButton(store, recorder, dialogs, group));
        importRow->addStretch();
        group->addRow(importRow);
        QLabel* caption = plainLabel(kSwitchCaption, StudioFont::sized(StudioFont::callout), group);
        setTextColor(caption, studioSecondaryText());
        group->addRow(caption);
        return group;
    });
    pages.setSettingsCard(SettingsCard::libraryBackups, [&](WorkspaceWindow&) {
        auto* group = new StudioSettingsGroup(
            QStringLiteral("Library backups"), QStringLiteral("History, dictionary, snippets and notes in one file."));
        // Unlike the import button of the other card, these controls pass a callback to the flow,
        // so the outcome of an import started here is shown in this card.
        group->addRow(new LibraryBackupControls(store, recorder, dialogs));
        return group;
    });
}

} // namespace cantomelle
