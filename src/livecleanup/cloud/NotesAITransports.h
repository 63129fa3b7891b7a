#pragma once

#include "livecleanup/cloud/CloudEditingSession.h"
#include "net/HttpRequest.h"
#include "runtime/CancelToken.h"

#include <QByteArray>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

namespace cantomelle {

// The notes function's reply as it came, whatever its status.
struct NotesFunctionReply {
    int status = 0;
    QByteArray body;
};

// Carries one notes-function request to `endpoint`; its time-outs, redirect refusal and reply
// cap are its own. A test can put any `send` in place.
struct NotesFunctionTransport {
    using Send = std::function<QCoro::Task<NotesFunctionReply>(HttpRequest)>;

    QUrl endpoint;
    Send send;
};

// The backend's two procedures for the account's notes AI consent. Both throw NotesAIError or
// Cancelled.
struct NotesAIConsentTransport {
    using Update = std::function<QCoro::Task<void>(CloudEditingSession session, bool enabled, CancelToken cancel)>;
    using Read = std::function<QCoro::Task<bool>(CloudEditingSession session, CancelToken cancel)>;

    Update update;
    Read read;
};

} // namespace cantomelle
