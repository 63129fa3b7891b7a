/*
 * Joins target capture and text insertion over a session's input services, so that a test can
 * insert text and wait for the outcome. use() must come before insert(), since it builds the
 * objects that insert() works with.
 */
#include "InsertionRig.h"

#include "support/EventLoop.h"

#include <cstdio>

namespace cantomelle::test {

InsertionRig::InsertionRig()
    : diagnostics(
        true, {}, [](const QString& line) { std::fprintf(stderr, "input-diagnostic %s\n", qPrintable(line)); })
{
}

void InsertionRig::use(LinuxInputServices& services, Clipboard& clipboard)
{
    platform = std::make_unique<InsertionPlatform>(
        InsertionPlatform { *services.accessibility, *services.workspace, *services.secureInput, clipboard,
            *services.keyboard, styleRules, diagnostics, services.pastes, services.writesFirst });
    // Built in this order because each object takes the one before it.
    capture = std::make_unique<TargetCapture>(*platform);
    insertion = std::make_unique<TextInsertion>(*capture, restore);
}

InsertionOutcome InsertionRig::insert(const QString& text, const Target& target)
{
    restore.setCurrentCapture(target.captureID);
    auto task = insertion->insertTextIntoTarget(text, target, {});
    return test::waitFor(task).outcome;
}

} // namespace cantomelle::test
