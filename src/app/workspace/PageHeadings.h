#pragma once

#include "app/workspace/Section.h"

#include <QString>

namespace cantomelle {

// The heading a section's page opens with.
struct PageHeadingText {
    QString title;
    QString subtitle;
    QString symbol;
};

PageHeadingText pageHeading(Section section);
// The heading of a Settings tab.
PageHeadingText settingsTabHeading(const QString& tab);

} // namespace cantomelle
