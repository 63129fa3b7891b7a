/*
 * Registers the settings cards, each as a factory that makes a fresh widget for the window it is
 * called with. The factories capture the root itself, so the root must outlive their use, and the
 * members they dereference must be built before a card is opened. Several rows come from other
 * methods of the root, with the card's group as their parent.
 */
#include "app/CompositionRoot.h"

#include "app/workspace/PermissionsCard.h"
#include "app/workspace/WorkspaceWindow.h"
#include "dictation/views/SpeechLanguageSettings.h"
#include "history/HistorySettingsGroup.h"
#include "recordingpanel/RecordingControls.h"
#include "recordingfeedback/RecordingSounds.h"
#include "platform/LanguageModel.h"
#include "input/shortcuts/ShortcutSettingsColors.h"
#include "setup/Permissions.h"
#include "ui/PlainLabel.h"
#include "ui/StudioFont.h"
#include "ui/StudioSettingsGroup.h"

#include <QFileInfo>
#include <QLabel>

namespace cantomelle {

void CompositionRoot::buildSettingsCards()
{
    m_workspacePages.setSettingsCard(SettingsCard::language, [this](WorkspaceWindow&) {
        auto* group = new StudioSettingsGroup(
            QStringLiteral("Language"), QStringLiteral("Recognition and formatting on this computer."));
        // The language model is captured as a plain pointer, so it must outlive this card. Support
        // is asked per locale, at the moment of the question.
        SpeechLanguageSources sources {
            .supportedLocales = m_platform.supportedSpeechLocales,
            .makeRecognizer = m_olderEngine,
            .aiSupported = [model = m_languageModel.get()](const QString& locale) { return model->supportsLocale(locale); },
        };
        group->addRow(new SpeechLanguageSettings(m_defaults, std::move(sources), group));
        return group;
    });
    m_workspacePages.setSettingsCard(SettingsCard::keyboardShortcut, [this](WorkspaceWindow&) {
        auto* group = new StudioSettingsGroup(
            QStringLiteral("Keyboard shortcut"), QStringLiteral("Dictate from the app you are already using."));
        group->addRow(makeShortcutSettings(group));
        group->addRow(makeDoubleTapSettings(group));
        return group;
    });
    m_workspacePages.setSettingsCard(SettingsCard::speechBackup, [this](WorkspaceWindow&) {
        auto* group = new StudioSettingsGroup(
            QStringLiteral("Speech backup"), QStringLiteral("Keep dictating when the speech engine fails."));
        group->addRow(makeSpeechBackupSettings(group));
        return group;
    });
    m_workspacePages.setSettingsCard(SettingsCard::recordingCapsule, [this](WorkspaceWindow&) {
        auto* group = new StudioSettingsGroup(
            QStringLiteral("Recording capsule"), QStringLiteral("Visible controls while you work in another app."));
        // The reason is set where floating windows are hidden, for instance in a Wayland session
        // that does not run on xcb. It is shown above the controls, which are added either way.
        if (const std::optional<QString>& hidden = m_platform.floatingWindows.hiddenReason) {
            QLabel* reason = plainLabel(*hidden, StudioFont::sized(StudioFont::callout), group);
            reason->setObjectName(QStringLiteral("settings.floatingWindowsHidden"));
            setTextColor(reason, settingsProblemRed());
            group->addRow(reason);
        }
        group->addRow(makeRecordingControls(group));
        return group;
    });
    m_workspacePages.setSettingsCard(SettingsCard::permissions, [this](WorkspaceWindow& window) {
        // permissions() is called at the time of the request, not when the card is built.
        return PermissionsCard::make(window,
            [this](std::function<void(bool)> answered) { permissions().requestAccessibility(std::move(answered)); });
    });
    m_workspacePages.setSettingsCard(SettingsCard::history,
        [this](WorkspaceWindow&) { return historySettingsGroup(*m_store, *m_recorder); });
}

QWidget* CompositionRoot::makeRecordingControls(QWidget* parent)
{
    // The sounds folder is the one that holds the library file: /data/app/library.db gives
    // /data/app. A relative path is made absolute here, so a later change of working directory has
    // no effect.
    const QString soundsFolder = QFileInfo(m_platform.libraryFile).absolutePath();
    // The controls get a factory, not finished sounds; the sound output and the haptics must exist
    // when it is called.
    return new RecordingControls(m_defaults, recordingPanel(), [this, soundsFolder] {
        return std::make_unique<RecordingSounds>(m_defaults, *m_soundOutput, *m_haptics, soundsFolder);
    }, parent);
}

} // namespace cantomelle
