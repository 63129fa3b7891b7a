#pragma once

#include "input/insertion/InsertionPlatform.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "input/insertion/TargetCapture.h"
#include "input/insertion/TextInsertion.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "platform/linux/LinuxInputServices.h"
#include "support/FakeStyleRules.h"

#include <memory>

namespace cantomelle::test {

// The program's capture and insertion over a session's input services, with the clipboard the
// test chooses. Its input-diagnostic trail goes to the test's output, so that a failed
// insertion tells where it stopped.
struct InsertionRig {
    void use(LinuxInputServices& services, Clipboard& clipboard);
    InsertionOutcome insert(const QString& text, const Target& target);

    FakeStyleRules styleRules;
    InputDiagnostics diagnostics;
    PendingClipboardRestore restore;
    std::unique_ptr<InsertionPlatform> platform;
    std::unique_ptr<TargetCapture> capture;
    std::unique_ptr<TextInsertion> insertion;

    InsertionRig();
};

} // namespace cantomelle::test
