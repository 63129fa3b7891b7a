#pragma once

#include "X11Session.h"
#include "input/insertion/InsertionPlatform.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "input/insertion/TargetCapture.h"
#include "input/insertion/TextInsertion.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "platform/linux/LinuxInputServices.h"
#include "support/EventLoop.h"
#include "support/FakeStyleRules.h"

namespace cantomelle::test {

// The real Linux layers under the insertion logic, with the test window in front.
class LinuxDesktopFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Captures the focused field of the test window.
    std::optional<Target> captureTarget(const QUuid& id);
    InsertionOutcome insert(const QString& text, const Target& target);
    std::optional<QString> fieldText(const Target& target);
    // Runs `read` where the program's accessibility calls run, and gives its answer.
    template <class Fn>
    auto onAccessibilityThread(Fn read)
    {
        auto task = capture->onAccessibilityThread(std::move(read));
        return test::waitFor(task);
    }

    LinuxInputServices services;
    Workspace* workspace = nullptr;
    AccessibilityClient* accessibility = nullptr;
    FakeStyleRules styleRules;
    std::unique_ptr<InputDiagnostics> diagnostics;
    std::unique_ptr<InsertionPlatform> platform;
    std::unique_ptr<TargetCapture> capture;
    std::unique_ptr<PendingClipboardRestore> clipboardRestore;
    std::unique_ptr<TextInsertion> insertion;
    std::unique_ptr<TextWindowProcess> window;
};

} // namespace cantomelle::test
