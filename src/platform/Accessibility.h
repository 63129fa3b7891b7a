#pragma once

#include "runtime/Clock.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace cantomelle {

// Result codes of accessibility calls. The values are the ones the input diagnostics log.
enum class AccessibilityError : int {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidElement = -25202,
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notImplemented = -25208,
    apiDisabled = -25211,
    noValue = -25212,
};

// The attributes the insertion code reads or writes. Implementations translate them to
// their toolkit's terms; roles come back as "AXTextArea", "AXTextField", "AXComboBox",
// "AXWebArea", … and a password field has the subrole "AXSecureTextField".
enum class AccessibilityAttribute {
    focusedElement,
    role,
    subrole,
    value,
    numberOfCharacters,
    selectedTextRange,
    selectedText,
    identifier,
    domIdentifier,
    domClassList,
    title,
    description,
    url,
    parent,
    children,
    menuBar,
    enabled,
    menuItemCommandCharacter,
    menuItemCommandModifiers,
    manualAccessibility,
};

// A range of UTF-16 units of an element's text.
struct AccessibilityRange {
    qint64 location = 0;
    qint64 length = 0;
    bool operator==(const AccessibilityRange&) const = default;
};

class AccessibilityElement;
using ElementRef = std::shared_ptr<AccessibilityElement>;

using AccessibilityValue =
    std::variant<bool, qint64, double, QString, QStringList, QUrl, AccessibilityRange, ElementRef, std::vector<ElementRef>>;

// One attribute read: the call's result code and, on success, the value (which may be of
// any type: callers check).
struct AccessibilityRead {
    AccessibilityError error = AccessibilityError::failure;
    std::optional<AccessibilityValue> value;

    template <class T>
    const T* as() const
    {
        return error == AccessibilityError::success && value ? std::get_if<T>(&*value) : nullptr;
    }
    std::optional<QString> text() const;
    // The element read, or null.
    ElementRef element() const;

    static AccessibilityRead of(AccessibilityValue value) { return {AccessibilityError::success, std::move(value)}; }
    static AccessibilityRead failed(AccessibilityError error) { return {error, std::nullopt}; }
};

struct AccessibilitySettable {
    AccessibilityError error = AccessibilityError::failure;
    bool settable = false;
};

// One element of another application's user interface. Every call may block for at most
// the element's messaging timeout, so calls are made only on the client's accessibility
// thread (runOnAccessibilityThread); isSameElement compares and may be called anywhere.
class AccessibilityElement {
public:
    virtual ~AccessibilityElement() = default;

    virtual void setMessagingTimeout(Seconds timeout) = 0;
    virtual AccessibilityRead attribute(AccessibilityAttribute attribute) = 0;
    // The text of a UTF-16 range of the element's text.
    virtual AccessibilityRead stringForRange(AccessibilityRange range) = 0;
    virtual AccessibilitySettable isSettable(AccessibilityAttribute attribute) = 0;
    virtual AccessibilityError setAttribute(AccessibilityAttribute attribute, const AccessibilityValue& value) = 0;
    virtual std::optional<QStringList> actionNames() = 0;
    virtual AccessibilityError performAction(const QString& action) = 0;
    // The same element of the same application (not merely an equal-looking one).
    virtual bool isSameElement(const AccessibilityElement& other) const = 0;
};

class AccessibilityThread;

// The accessibility client side of the desktop. Its calls, like its elements', are made on
// its accessibility thread.
class AccessibilityClient {
public:
    virtual ~AccessibilityClient() = default;

    virtual AccessibilityThread& thread() = 0;

    // True when this process may read other applications' interfaces.
    virtual bool isTrusted() = 0;
    // The root element of the application with this process identifier; its reads fail
    // when the application exposes nothing. Its `focusedElement` is the element with the
    // keyboard focus, from one focus source for every caller: known from the desktop's focus
    // events where they came, checked to be focused still at each read.
    virtual ElementRef applicationElement(qint64 processIdentifier) = 0;
};

} // namespace cantomelle
