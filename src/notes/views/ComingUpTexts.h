/*
 * Holds the fixed wording of the upcoming meetings block, its rows and its settings switch, as
 * inline constants that the including files share.
 */
#pragma once

#include <QString>

namespace cantomelle::ComingUpTexts {

inline const QString invitationTitle = QStringLiteral("See your next meetings here");
// Shown with the enable button for both the `off` and the `needsAccess` state.
inline const QString invitationDetail = QStringLiteral(
    "Lists today\u2019s and tomorrow\u2019s meetings from your calendar, so Start notes fills in the title and guest "
    "names. Your calendar stays on this computer. Nothing records until you press Start notes.");
inline const QString enable = QStringLiteral("Show upcoming meetings");
// Shown for the `denied` state, with or without the button below it.
inline const QString accessOff = QStringLiteral(
    "Cantomelle can\u2019t reach this computer\u2019s calendar service (Evolution Data Server). Install it, or add a "
    "calendar in Online Accounts, to see upcoming meetings.");
inline const QString openOnlineAccounts = QStringLiteral("Open Online Accounts");
// The section spells out its accessible name itself, so a change here does not reach it.
inline const QString heading = QStringLiteral("Coming up");
inline const QString empty = QStringLiteral("Nothing coming up today or tomorrow.");
inline const QString startNotes = QStringLiteral("Start notes");
inline const QString settingsTitle = QStringLiteral("Coming up");
inline const QString settingsSubtitle = QStringLiteral("Upcoming meetings in Notes, from this computer\u2019s calendar.");
inline const QString settingsSwitch = QStringLiteral("Show upcoming meetings from your calendar in Notes");
// The last sentence describes what the switch does through `ComingUpModel::disable`; the wording
// and that behaviour have to change together.
inline const QString settingsDetail = QStringLiteral(
    "When on, Cantomelle reads today\u2019s and tomorrow\u2019s events on this computer. Your calendar never leaves "
    "this computer. Turning this off stops all reading.");

} // namespace cantomelle::ComingUpTexts
