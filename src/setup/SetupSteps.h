#pragma once

#include "setup/SetupAnswers.h"
#include "setup/SetupFacts.h"
#include "setup/SetupPage.h"

#include <vector>

namespace cantomelle {

// The pages of the guide for these answers and facts; never empty, always ending with
// `otherApp` and `done`.
std::vector<SetupPage> setupFlowPages(const SetupAnswers& answers, const SetupFacts& facts);
// The same without the pages that are not steps.
std::vector<SetupPage> setupStepPages(const SetupAnswers& answers, const SetupFacts& facts);
// The one done rule; a page that is not a step is never done.
bool isSetupStepDone(SetupPage page, const SetupFacts& facts);
// The status words of a step; empty for other pages.
QString setupStepStatus(SetupPage page, const SetupFacts& facts);

} // namespace cantomelle
