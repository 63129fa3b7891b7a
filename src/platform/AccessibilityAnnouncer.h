#pragma once

#include <QString>

namespace cantomelle {

enum class AnnouncementPriority { low, medium, high };

// Tells the user a sentence through the assistive technology that runs, when one does.
// Main thread only; never waits for an answer.
class AccessibilityAnnouncer {
public:
    virtual ~AccessibilityAnnouncer() = default;

    virtual void announce(const QString& sentence, AnnouncementPriority priority) = 0;
};

} // namespace cantomelle
