/*
 * Plays the accessibility elements of other applications, with answers scripted by a test. Values
 * and failures share one map, m_reads, so the latest set or fail decides what attribute answers,
 * and a missing entry reads as attributeUnsupported. Writes to the selected text go through
 * replaceText, which keeps value, length and caret in step. The client keeps one element per pid,
 * and focus stores the focused element on it.
 */
#include "support/FakeAccessibility.h"

namespace cantomelle::test {

using A = AccessibilityAttribute;

std::shared_ptr<FakeElement> FakeElement::textField(const QString& value, qint64 caret, bool multiline)
{
    auto element = make();
    element->set(A::role, QStringLiteral("%1").arg(multiline ? "AXTextArea" : "AXTextField"));
    element->set(A::value, value);
    element->set(A::numberOfCharacters, qint64(value.size()));
    // A negative caret means the end: for hello, the default -1 gives location 5 and length 0.
    element->set(A::selectedTextRange, AccessibilityRange{caret < 0 ? value.size() : caret, 0});
    element->settable(A::selectedText);
    return element;
}

FakeElement& FakeElement::set(AccessibilityAttribute attribute, AccessibilityValue value)
{
    m_reads[attribute] = AccessibilityRead::of(std::move(value));
    return *this;
}

FakeElement& FakeElement::fail(AccessibilityAttribute attribute, AccessibilityError error)
{
    m_reads[attribute] = AccessibilityRead::failed(error);
    return *this;
}

FakeElement& FakeElement::remove(AccessibilityAttribute attribute)
{
    m_reads.erase(attribute);
    return *this;
}

FakeElement& FakeElement::settable(AccessibilityAttribute attribute, bool isSettable)
{
    m_settable[attribute] = isSettable;
    return *this;
}

QString FakeElement::text() const
{
    auto it = m_reads.find(A::value);
    if (it == m_reads.end() || !it->second.as<QString>())
        return {};
    return *it->second.as<QString>();
}

// With the text hello world, range {6, 5} and inserted you, the value becomes hello you, with
// length 9 and caret 9. The range is taken by value, since the last step overwrites the stored one
// that setAttribute passes in.
void FakeElement::replaceText(AccessibilityRange range, const QString& inserted)
{
    QString value = text();
    value.replace(qsizetype(range.location), qsizetype(range.length), inserted);
    set(A::value, value);
    set(A::numberOfCharacters, qint64(value.size()));
    set(A::selectedTextRange, AccessibilityRange{range.location + inserted.size(), 0});
}

AccessibilityRead FakeElement::attribute(AccessibilityAttribute attribute)
{
    ++readCounts[attribute];
    readThread.store(QThread::currentThread());
    // The hook runs before the lookup, so what it sets, fails or removes already shows in this
    // read.
    if (auto hook = beforeRead.find(attribute); hook != beforeRead.end() && hook->second)
        hook->second();
    auto it = m_reads.find(attribute);
    const AccessibilityRead read
        = it == m_reads.end() ? AccessibilityRead::failed(AccessibilityError::attributeUnsupported) : it->second;
    // As the desktop's elements do: the answer restarts the wait of the job that asked.
    if (read.error != AccessibilityError::cannotComplete)
        AccessibilityThread::callAnswered();
    return read;
}

AccessibilityRead FakeElement::stringForRange(AccessibilityRange range)
{
    const QString value = text();
    // A range may end exactly where the text ends: in hello, {3, 2} gives lo and {4, 2} is an
    // illegalArgument.
    if (range.location < 0 || range.length < 0 || range.location + range.length > value.size())
        return AccessibilityRead::failed(AccessibilityError::illegalArgument);
    return AccessibilityRead::of(value.mid(qsizetype(range.location), qsizetype(range.length)));
}

AccessibilitySettable FakeElement::isSettable(AccessibilityAttribute attribute)
{
    auto it = m_settable.find(attribute);
    return {AccessibilityError::success, it != m_settable.end() && it->second};
}

AccessibilityError FakeElement::setAttribute(AccessibilityAttribute attribute, const AccessibilityValue& value)
{
    // Recorded before the outcome is decided, so refused writes are listed too.
    writes.emplace_back(attribute, value);
    // The selected text is not checked against m_settable: selectedTextWriteResult decides whether
    // the write succeeds, and a success still leaves the text alone when ignoresSelectedTextWrites
    // is set or `value` is not a string.
    if (attribute == A::selectedText) {
        if (selectedTextWriteResult != AccessibilityError::success)
            return selectedTextWriteResult;
        const AccessibilityRange* range = m_reads[A::selectedTextRange].as<AccessibilityRange>();
        const QString* text = std::get_if<QString>(&value);
        if (range && text && !ignoresSelectedTextWrites)
            replaceText(*range, *text);
        return AccessibilityError::success;
    }
    auto it = m_settable.find(attribute);
    if (it == m_settable.end() || !it->second)
        return AccessibilityError::attributeUnsupported;
    m_reads[attribute] = AccessibilityRead::of(value);
    return AccessibilityError::success;
}

AccessibilityError FakeElement::performAction(const QString& action)
{
    performed.push_back(action);
    if (onAction)
        onAction(action);
    return AccessibilityError::success;
}

ElementRef FakeAccessibilityClient::applicationElement(qint64 pid)
{
    if (withoutAccessibility.count(pid))
        return nullptr;
    return application(pid);
}

std::shared_ptr<FakeElement> FakeAccessibilityClient::application(qint64 pid)
{
    // The same object must come back for a pid on later calls, because isSameElement compares
    // addresses.
    auto& app = m_applications[pid];
    if (!app)
        app = FakeElement::make();
    return app;
}

void FakeAccessibilityClient::focus(qint64 pid, const ElementRef& element)
{
    application(pid)->set(A::focusedElement, element);
}

} // namespace cantomelle::test
