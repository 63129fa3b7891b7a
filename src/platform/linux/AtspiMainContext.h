#pragma once

typedef struct _GMainContext GMainContext;

namespace cantomelle {

// libatspi hands every connection it opens (to the accessibility bus, and the direct ones to
// applications that offer them) to the process's default main context, which the GUI thread
// runs, while its calls are made on the accessibility thread. A connection read on both
// threads loses replies to the GUI thread, so that a call waits its whole timeout for an
// answer that came at once, and runs libatspi's handlers there. So every connection libatspi
// sets up for the default context goes to `context`, the accessibility thread's, instead;
// null leaves libatspi's choice alone. One accessibility thread at a time uses libatspi.
void routeAtspiConnections(GMainContext* context);

// Starts libatspi for the calling thread, whose loop runs `context`: routes its connections
// there and moves what an earlier thread of the process started. False without an
// accessibility bus.
bool startAtspiOn(GMainContext* context);

} // namespace cantomelle
