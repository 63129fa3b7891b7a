/*
 * Works out what kind of field an accessibility element is, from the application's bundle id and
 * the element's attributes. Two applications have tests of their own, browsers are matched by the
 * host of an enclosing web area, and the rest by bundle id. Attributes that cannot be read count
 * as not matching, so the result falls back to a less specific kind.
 */
#include "input/insertion/DestinationClassifier.h"

#include "input/insertion/AccessibilityReads.h"
#include "input/insertion/StyleRuleCatalog.h"
#include "runtime/Clock.h"

#include <array>

namespace cantomelle {

namespace {

using A = AccessibilityAttribute;

const QString kOutlook = QStringLiteral("com.microsoft.Outlook");
const QString kT3Code = QStringLiteral("com.t3tools.t3code");
const QString kTextArea = QStringLiteral("AXTextArea");

// Two limits on the climb, whichever is met first: 0.08 s, or 48 elements with the starting one
// counted.
constexpr Seconds kWebAreaBudget{0.08};
constexpr int kWebAreaElements = 48;
constexpr Seconds kAncestorTimeout{0.05};

QString normalized(AccessibilityElement& element, AccessibilityAttribute attribute)
{
    return stringAttribute(element, attribute).value_or(QString()).trimmed().toLower();
}

bool isOutlookFieldName(const QString& name)
{
    static const std::array<QString, 5> names{QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("bcc"),
                                              QStringLiteral("subject"), QStringLiteral("search")};
    return std::find(names.begin(), names.end(), name) != names.end();
}

CleanupContext classifyOutlook(AccessibilityElement& element)
{
    // Any one of the three names is enough, but it must match whole: " Subject " becomes "subject"
    // and matches, "Subject line" does not.
    for (AccessibilityAttribute attribute : {A::identifier, A::description, A::title}) {
        if (isOutlookFieldName(normalized(element, attribute)))
            return CleanupContext::of(CleanupContext::Kind::outlookField);
    }
    if (stringAttribute(element, A::role) == kTextArea) {
        if (normalized(element, A::domIdentifier) == QLatin1String("ms-outlook-mac-text-editor"))
            return CleanupContext::of(CleanupContext::Kind::outlookBody);
    }
    return CleanupContext::of(CleanupContext::Kind::outlookUnknown);
}

bool isSingleLine(AccessibilityElement& element)
{
    const std::optional<QString> role = stringAttribute(element, A::role);
    return role == QLatin1String("AXTextField") || role == QLatin1String("AXComboBox");
}

CleanupContext contextForRule(const std::optional<StyleRule>& rule, AccessibilityElement& element)
{
    if (!rule)
        return CleanupContext::of(CleanupContext::Kind::otherApp);
    return CleanupContext::app(rule->id, isSingleLine(element));
}

std::optional<QString> hostOf(const AccessibilityRead& read)
{
    QUrl url;
    if (const QUrl* u = read.as<QUrl>())
        url = *u;
    else if (const QString* text = read.as<QString>())
        url = QUrl(*text);
    // A text without a scheme is parsed as a path and gives an empty host, which counts as none.
    const QString host = url.host();
    return host.isEmpty() ? std::nullopt : std::optional<QString>(host);
}

} // namespace

CleanupContext classifyCleanupContext(const StyleRuleCatalog& rules, const RunningApplication& application,
                                         const ElementRef& elementRef, bool enabled)
{
    if (!enabled || !application.bundleIdentifier || !elementRef)
        return CleanupContext::of(CleanupContext::Kind::otherApp);
    AccessibilityElement& element = *elementRef;
    const QString& bundleID = *application.bundleIdentifier;
    if (bundleID == kOutlook)
        return classifyOutlook(element);
    if (bundleID == kT3Code) {
        const QStringList classes = stringListAttribute(element, A::domClassList);
        if (stringAttribute(element, A::role) == kTextArea && classes.contains(QLatin1String("ProseMirror"))
            && classes.contains(QLatin1String("composer-tiptap")))
            return CleanupContext::of(CleanupContext::Kind::t3Composer);
        return CleanupContext::of(CleanupContext::Kind::otherApp);
    }
    if (rules.isBrowser(bundleID)) {
        // The host comes from the element or its ancestors, but whether the field is single-line
        // is read from the element itself.
        const std::optional<QString> host = enclosingWebAreaHost(rules, elementRef);
        return contextForRule(host ? rules.ruleForHost(host) : std::nullopt, element);
    }
    return contextForRule(rules.ruleForBundleID(bundleID), element);
}

std::optional<QString> enclosingWebAreaHost(const StyleRuleCatalog& rules, const ElementRef& start)
{
    const Seconds deadline = clock().now() + kWebAreaBudget;
    ElementRef current = start;
    int budget = kWebAreaElements;
    // The time is checked between elements, so a read already under way can run past the deadline;
    // the timeout set on each ancestor is there to keep that short.
    while (current && clock().now() < deadline) {
        const AccessibilityRead role = current->attribute(A::role);
        // This error ends the climb. After any other, the role has no text, so the element is
        // passed over and its parent tried.
        if (role.error == AccessibilityError::cannotComplete)
            return std::nullopt;
        if (role.text() == QLatin1String("AXWebArea")) {
            const std::optional<QString> host = hostOf(current->attribute(A::url));
            // A web area whose host has no rule is passed over, so a frame from an unlisted host
            // yields to the page around it.
            if (host && rules.ruleForHost(host))
                return host;
        }
        ElementRef parent = elementAttribute(*current, A::parent);
        if (!parent)
            return std::nullopt;
        parent->setMessagingTimeout(kAncestorTimeout);
        current = std::move(parent);
        if (--budget == 0)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace cantomelle
