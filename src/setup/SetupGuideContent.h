#pragma once

#include "setup/GuidedSetupFlow.h"
#include "setup/SetupAnswers.h"
#include "setup/SetupFacts.h"
#include "setup/SetupPage.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace cantomelle {

// What the guide shows besides the model's answers, flow and facts, read afresh at each render.
struct SetupGuideState {
    SetupAnswers answers;
    GuidedSetupFlow flow;
    SetupFacts facts;
    // A microphone trial is outstanding.
    bool requesting = false;
    // The hot key's shortcut as the user reads it, and whether it is registered now.
    QString shortcutText;
    bool shortcutReady = true;
    // Why the hot key cannot work, while it is not ready.
    std::optional<QString> shortcutUnavailable;
    // The double tap can be heard in this session: an X11 one.
    bool doubleTapHeard = true;
    // Why typing into other applications cannot work, when it cannot.
    std::optional<QString> typingUnavailable;
    bool helperShown = false;
    bool copiedPhoneLink = false;
    bool signInAgainNeeded = false;
    // How "Open a blank page" went: still opening, opened, or why no page shows: it could not
    // be made, no text editor is installed, or the editor did not start.
    enum class TryItOpening { notTried, opening, opened, notMade, noEditor, notOpened };
    TryItOpening tryItOpening = TryItOpening::notTried;
    // The try-it page's path, to open by hand when nothing opened it.
    QString tryItDocument;
    // The editor that did not start, when one was tried.
    QString tryItEditor;
    // The done steps the last move forward passed over to reach this page.
    std::vector<SetupPage> passedSteps;
};

enum class GuidedStatusTone { done, waiting, off, info };

struct GuideHeading {
    QString title;
    std::optional<QString> detail;
    std::optional<QString> eyebrow;
    bool operator==(const GuideHeading&) const = default;
};

struct GuideStatus {
    GuidedStatusTone tone;
    QString text;
    bool operator==(const GuideStatus&) const = default;
};

struct GuideNote {
    QString symbol;
    QString text;
    bool operator==(const GuideNote&) const = default;
};

// One row of a picker: a place or a feature, and whether it is chosen.
struct GuideChoice {
    std::variant<SetupPlace, SetupFeature> choice;
    QString title;
    std::optional<QString> detail;
    bool selected = false;
    QString identifier;
    // A symbol of the symbol table for places, the resource path of an image for features.
    QString icon;
    // False for a feature this build cannot give; its detail says why.
    bool available = true;
    bool operator==(const GuideChoice&) const = default;
};

struct GuideChoices {
    std::vector<GuideChoice> rows;
    bool operator==(const GuideChoices&) const = default;
};

// One step with its words, as the checklist and the done page show it.
struct GuideChecklistRow {
    SetupPage page;
    QString title;
    QString state;
    bool done = false;
    QString identifier;
    bool operator==(const GuideChecklistRow&) const = default;
};

struct GuideSummary {
    std::vector<GuideChecklistRow> rows;
    bool operator==(const GuideSummary&) const = default;
};

struct GuideBrandRow {
    bool operator==(const GuideBrandRow&) const = default;
};

struct GuidePlacesDemo {
    std::vector<SetupPlace> places;
    bool operator==(const GuidePlacesDemo&) const = default;
};

struct GuideShortcutBox {
    bool operator==(const GuideShortcutBox&) const = default;
};

enum class GuideAction {
    advance,
    goBack,
    skip,
    finish,
    signIn,
    requestMicrophone,
    requestSpeech,
    openAccessibility,
    confirmShortcut,
    openTryIt,
    openCleanup,
    openSync,
    markPhoneAppHandled,
    openScratchpad,
};

// A link-style button inside the page.
struct GuideLink {
    QString title;
    QString identifier;
    GuideAction action;
    bool operator==(const GuideLink&) const = default;
};

struct GuidePhoneRow {
    bool copied = false;
    bool operator==(const GuidePhoneRow&) const = default;
};

using GuideBlock = std::variant<GuideStatus, GuideNote, GuideChoices, GuideSummary, GuideBrandRow, GuidePlacesDemo,
    GuideShortcutBox, GuidePhoneRow, GuideLink>;

// Everything one page shows between the progress row and the footer.
struct GuidePageContent {
    SetupPage page = SetupPage::welcome;
    GuideHeading heading;
    std::vector<GuideBlock> blocks;
    bool operator==(const GuidePageContent&) const = default;
};

struct GuideButton {
    QString title;
    QString identifier;
    bool enabled = true;
    GuideAction action = GuideAction::advance;
    bool operator==(const GuideButton&) const = default;
};

struct GuideFooter {
    std::optional<GuideButton> back;
    std::optional<GuideButton> secondary;
    GuideButton primary;
    bool operator==(const GuideFooter&) const = default;
};

// The current page of `state` as the guide shows it.
GuidePageContent setupGuidePage(const SetupGuideState& state);
GuideFooter setupGuideFooter(const SetupGuideState& state);
// The rows of the step pages of the flow for these answers and facts; each row's identifier is
// `identifierPrefix` followed by the page's raw value.
std::vector<GuideChecklistRow> setupChecklistRows(
    const SetupAnswers& answers, const SetupFacts& facts, const QString& identifierPrefix);
// The page announced on arrival: its title, or "Setup summary" on the done page.
QString setupPageAnnouncement(SetupPage page);

} // namespace cantomelle
