#pragma once

#include <QString>

#include <array>

namespace cantomelle {

// The cards of the Settings page, each at a fixed place on its tab, in their order.
enum class SettingsCard {
    language,
    keyboardShortcut,
    speechBackup,
    recordingCapsule,
    permissions,
    history,
    notesAI,
    comingUp,
    wisprSwitch,
    libraryBackups,
};

inline constexpr std::array allSettingsCards { SettingsCard::language, SettingsCard::keyboardShortcut,
    SettingsCard::speechBackup, SettingsCard::recordingCapsule, SettingsCard::permissions, SettingsCard::history,
    SettingsCard::notesAI, SettingsCard::comingUp, SettingsCard::wisprSwitch, SettingsCard::libraryBackups };

// The tab that shows the card.
QString settingsCardTab(SettingsCard card);

} // namespace cantomelle
