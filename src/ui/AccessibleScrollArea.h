#pragma once

namespace cantomelle {

// Gives every scroll area an accessibility interface that answers a child index it does not
// have with nothing. Qt's own reads past its list of children then, and a screen reader asks
// for such an index whenever a scroll bar hides between its count and its question. Call it
// once the application object exists.
void installAccessibleScrollAreas();

} // namespace cantomelle
