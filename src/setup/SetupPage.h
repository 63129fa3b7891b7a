#pragma once

#include "runtime/RawValueEnum.h"
#include "setup/SetupSection.h"

#include <QString>

#include <array>

namespace cantomelle {

// The pages of the setup guide, in declaration order. `account` to `otherApp` are the steps.
enum class SetupPage {
    welcome,
    places,
    placesDemo,
    features,
    account,
    microphone,
    speech,
    accessibility,
    shortcut,
    tryIt,
    cleanup,
    sync,
    otherApp,
    done,
};

template <> struct RawValueCases<SetupPage> {
    static constexpr std::array<RawValueCase<SetupPage>, 14> cases { {
        { SetupPage::welcome, "welcome" },
        { SetupPage::places, "places" },
        { SetupPage::placesDemo, "placesDemo" },
        { SetupPage::features, "features" },
        { SetupPage::account, "account" },
        { SetupPage::microphone, "microphone" },
        { SetupPage::speech, "speech" },
        { SetupPage::accessibility, "accessibility" },
        { SetupPage::shortcut, "shortcut" },
        { SetupPage::tryIt, "tryIt" },
        { SetupPage::cleanup, "cleanup" },
        { SetupPage::sync, "sync" },
        { SetupPage::otherApp, "otherApp" },
        { SetupPage::done, "done" },
    } };
};

bool isSetupStep(SetupPage page);
SetupSection sectionOf(SetupPage page);
// The checklist title; a page that is not a step is titled by its raw value.
QString setupPageTitle(SetupPage page);

} // namespace cantomelle
