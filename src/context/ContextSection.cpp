/*
 * Gives each section the English name that the Markdown export prints in its headings; a value
 * outside the four cases gives an empty string.
 */
#include "context/ContextSection.h"

namespace cantomelle {

QString label(ContextSection section)
{
    switch (section) {
    case ContextSection::writingStyle:
        return QStringLiteral("Writing style");
    case ContextSection::terminology:
        return QStringLiteral("Terminology");
    case ContextSection::currentWork:
        return QStringLiteral("Current work");
    case ContextSection::aboutMe:
        return QStringLiteral("About me");
    }
    return {};
}

} // namespace cantomelle
