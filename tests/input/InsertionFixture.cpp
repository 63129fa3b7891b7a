/*
 * Connects the fakes to the insertion objects under test and starts with one application in front
 * whose text field has the focus. The helpers move that focus and turn the recorded codes back
 * into events.
 */
#include "InsertionFixture.h"

namespace cantomelle::test {

InsertionFixture::InsertionFixture()
    : diagnostics(false, [this](int code, const QUuid& id) { receipt.emplace_back(code, id); }),
      platform{accessibility, workspace, secureInput, clipboard, keyboard, styleRules, diagnostics},
      capture(platform), insertion(capture, clipboardRestore), field(FakeElement::textField(QStringLiteral("Hello ")))
{
    // The application has to come first, because focus() takes the process id from the frontmost
    // one and dereferences it unchecked.
    bringToFront(kEditorPid, QStringLiteral("org.example.Editor"));
    focus(field);
}

void InsertionFixture::bringToFront(qint64 pid, std::optional<QString> bundleID)
{
    RunningApplication application{pid, std::move(bundleID), false, 700000000.0};
    // The same record goes in both places, so a lookup by process id agrees with what is in front.
    workspace.frontmost = application;
    workspace.running[pid] = application;
}

void InsertionFixture::focus(const std::shared_ptr<FakeElement>& element)
{
    accessibility.focus(workspace.frontmost->processIdentifier, element);
}

std::vector<InputDiagnosticEvent> InsertionFixture::events() const
{
    std::vector<InputDiagnosticEvent> out;
    for (const auto& [code, id] : receipt)
        out.push_back(InputDiagnosticEvent(code));
    return out;
}

bool InsertionFixture::recorded(InputDiagnosticEvent event) const
{
    const auto all = events();
    return std::find(all.begin(), all.end(), event) != all.end();
}

} // namespace cantomelle::test
