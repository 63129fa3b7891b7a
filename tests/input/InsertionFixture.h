/*
 * Common ground for the insertion tests: fakes for the desktop's services, the insertion objects
 * built on top of them, and a list of the diagnostic codes they report.
 */
#pragma once

#include "input/insertion/InsertionPlatform.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "input/insertion/TargetCapture.h"
#include "input/insertion/TextInsertion.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "support/FakeAccessibility.h"
#include "support/FakeDesktop.h"
#include "support/FakeStyleRules.h"
#include "support/Fixtures.h"

#include <vector>

namespace cantomelle::test {

// A desktop with one other application in front whose focused field is `field`.
class InsertionFixture : public ManualClockTest {
public:
    static constexpr qint64 kEditorPid = 200;

    InsertionFixture();

    // Puts `element` in focus in the frontmost application.
    void focus(const std::shared_ptr<FakeElement>& element);
    void bringToFront(qint64 pid, std::optional<QString> bundleID);
    std::vector<InputDiagnosticEvent> events() const;
    bool recorded(InputDiagnosticEvent event) const;

    // Members are built from top to bottom and destroyed in reverse, so the order is part of the
    // design: the fakes and diagnostics stay above platform, and platform above capture and
    // insertion.
    FakeAccessibilityClient accessibility;
    FakeWorkspace workspace;
    FakeSecureInput secureInput;
    FakeClipboard clipboard;
    FakeSyntheticKeyboard keyboard;
    FakeStyleRules styleRules;
    // Filled by the callback given to diagnostics, so it has to be declared before it.
    std::vector<std::pair<int, QUuid>> receipt;
    InputDiagnostics diagnostics;
    InsertionPlatform platform;
    TargetCapture capture;
    PendingClipboardRestore clipboardRestore;
    TextInsertion insertion;
    std::shared_ptr<FakeElement> field;
};

} // namespace cantomelle::test
