#pragma once

#include "personalize/CorrectionSnapshot.h"
#include "platform/Accessibility.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace cantomelle {

// What the field rules look at: the application and the field's role and labels.
struct CorrectionField {
    std::optional<QString> bundleID;
    std::optional<QString> role;
    std::optional<QString> identifier;
    std::optional<QString> description;
    std::optional<QString> title;
    std::optional<QString> domIdentifier;
    QStringList domClassList;
};

// Only a multi-line text area of an application that is neither a terminal nor a password
// manager, whose labels speak of no password, secret, token, recipient, subject, search or
// address; in Outlook only the message body.
bool correctionFieldAllowed(const CorrectionField& field);

// The operations through which the correction learning reads one field, checked in this
// order; another set can stand in for the live one. Each is synchronous.
struct CorrectionBoxAccess {
    std::function<bool()> notSecure;
    std::function<bool()> trusted;
    // The field's application is in front.
    std::function<bool()> frontmost;
    // The application's focused element is the field.
    std::function<bool()> focusedIsBox;
    std::function<std::optional<QString>()> bundleID;
    std::function<AccessibilityRead(AccessibilityAttribute attribute)> attribute;
    std::function<AccessibilityRead(AccessibilityRange range)> stringForRange;

    // The field's text and selection; none at the first check that fails, and when the
    // field changed hands during the read.
    std::optional<CorrectionSnapshot> readSnapshot() const;
    bool allowsField() const;
};

} // namespace cantomelle
