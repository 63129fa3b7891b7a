#pragma once

#include "platform/Accessibility.h"
#include "platform/AccessibilityThread.h"

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace cantomelle::test {

// A scripted element: attributes answer what the test put in, everything else fails with
// "attribute unsupported". Elements are the same only when they are the same object.
class FakeElement final : public AccessibilityElement {
public:
    static std::shared_ptr<FakeElement> make() { return std::make_shared<FakeElement>(); }
    // A text field (role AXTextField, or AXTextArea when `multiline`) holding `value` with
    // the caret at `caret` (the end when negative).
    static std::shared_ptr<FakeElement> textField(const QString& value, qint64 caret = -1, bool multiline = false);

    FakeElement& set(AccessibilityAttribute attribute, AccessibilityValue value);
    FakeElement& fail(AccessibilityAttribute attribute, AccessibilityError error);
    FakeElement& remove(AccessibilityAttribute attribute);
    FakeElement& settable(AccessibilityAttribute attribute, bool settable = true);
    // Text fields: changes the value and moves the caret behind `at` + inserted text.
    void replaceText(AccessibilityRange range, const QString& text);
    QString text() const;

    void setMessagingTimeout(Seconds timeout) override { messagingTimeout = timeout; }
    AccessibilityRead attribute(AccessibilityAttribute attribute) override;
    AccessibilityRead stringForRange(AccessibilityRange range) override;
    AccessibilitySettable isSettable(AccessibilityAttribute attribute) override;
    AccessibilityError setAttribute(AccessibilityAttribute attribute, const AccessibilityValue& value) override;
    std::optional<QStringList> actionNames() override { return actions; }
    AccessibilityError performAction(const QString& action) override;
    bool isSameElement(const AccessibilityElement& other) const override { return &other == this; }

    std::optional<Seconds> messagingTimeout;
    std::optional<QStringList> actions;
    std::vector<QString> performed;
    std::vector<std::pair<AccessibilityAttribute, AccessibilityValue>> writes;
    std::map<AccessibilityAttribute, int> readCounts;
    // The thread of the last attribute read.
    std::atomic<QThread*> readThread{nullptr};
    // Runs before every read of the attribute, so a test can change the world mid-way.
    std::map<AccessibilityAttribute, std::function<void()>> beforeRead;
    std::function<void(const QString& action)> onAction;
    // What a write of the selected text does; by default it replaces the selection.
    AccessibilityError selectedTextWriteResult = AccessibilityError::success;
    // A successful write of the selected text leaves the text as it was.
    bool ignoresSelectedTextWrites = false;

private:
    std::map<AccessibilityAttribute, AccessibilityRead> m_reads;
    std::map<AccessibilityAttribute, bool> m_settable;
};

// Its calls run on a real accessibility thread of its own, as the desktop's do.
class FakeAccessibilityClient final : public AccessibilityClient {
public:
    AccessibilityThread& thread() override { return m_thread; }
    bool isTrusted() override { return trusted; }
    ElementRef applicationElement(qint64 pid) override;

    // The application element of `pid`, made on first use, with `focused` as its focus.
    std::shared_ptr<FakeElement> application(qint64 pid);
    void focus(qint64 pid, const ElementRef& element);

    bool trusted = true;
    // Processes that show nothing on the accessibility bus.
    std::set<qint64> withoutAccessibility;

private:
    std::map<qint64, std::shared_ptr<FakeElement>> m_applications;
    AccessibilityThread m_thread;
};

} // namespace cantomelle::test
