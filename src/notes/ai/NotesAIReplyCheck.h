#pragma once

#include "notes/ai/NotesAIReply.h"
#include "notes/ai/NotesAIRequest.h"

#include <QByteArray>

namespace cantomelle {

// The notes function's reply to `request` as the program may use it; throws NotesAIError for
// every other status or body, so no partial result is ever given. `now` stamps a summary.
NotesAIReply validateNotesAIReply(const NotesAIRequest& request, int status, const QByteArray& body, double now);

} // namespace cantomelle
