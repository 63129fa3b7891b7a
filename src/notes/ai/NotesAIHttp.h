#pragma once

#include "livecleanup/cloud/NotesAITransports.h"
#include "net/HttpExchange.h"

#include <QString>
#include <QUrl>

namespace cantomelle {

// HTTP for the notes function and the two consent procedures of the backend at `baseUrl`.
struct NotesAIHttp {
    static constexpr qint64 notesReplyLimit = 24'576;
    static constexpr Seconds notesIdleTimeout { 55.0 };
    static constexpr Seconds notesWholeTimeout { 60.0 };

    // Sends only to the notes function's own URL, reads at most the reply limit from it and
    // gives every status back. Throws NotesAIError `unavailable` for another URL or an
    // oversized reply, Cancelled, and the exchange's HttpFailure for the rest.
    static NotesFunctionTransport notesFunction(const QUrl& baseUrl, HttpExchange exchange);
    // None when the publishable key may not be sent.
    static std::optional<NotesAIConsentTransport> consent(
        const QString& publishableKey, const QUrl& baseUrl, HttpExchange exchange);

    // True or false from a 200 reply of exactly that word, trimmed; none for anything else.
    static std::optional<bool> parseConsentFlag(int status, const QByteArray& body);
    // A 200 "null" (trimmed) or an empty 204.
    static bool isRecorded(int status, const QByteArray& body);
};

} // namespace cantomelle
