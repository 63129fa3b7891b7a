#pragma once

#include "livecleanup/cloud/NotesAITransports.h"
#include "notes/ai/NotesAINotePayload.h"
#include "notes/ai/NotesAIReply.h"
#include "runtime/CancelToken.h"
#include "store/SavedNote.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace cantomelle {

class CloudEditingProvider;

// The notes views' one way to the notes function and the notes AI consent. Holds no state:
// the session, the consent and the request's authentication live in the cloud provider.
// Every operation throws NotesAIError or Cancelled only.
struct NotesAIClient {
    using Post = std::function<QCoro::Task<NotesFunctionReply>(QByteArray body, CancelToken cancel)>;
    using Now = std::function<double()>;
    using ReadConsent = std::function<QCoro::Task<bool>(CancelToken cancel)>;
    using SetConsent = std::function<QCoro::Task<void>(bool enabled, CancelToken cancel)>;

    static constexpr qsizetype summaryNoteLimit = 60'000;
    static constexpr qsizetype questionNotesLimit = 32'000;
    static constexpr qsizetype questionLimit = 1'000;
    static constexpr std::size_t mostNotes = 8;

    Post post;
    Now now;
    ReadConsent readConsent;
    SetConsent setConsent;

    // A new summary of `note`; the caller stores it.
    QCoro::Task<NoteSummary> summary(SavedNote note, QString locale, CancelToken cancel) const;
    // An answer drawing on one to eight payloads of at most 32,000 bytes together.
    QCoro::Task<NotesAIAnswer> ask(
        QString question, std::vector<NotesAINotePayload> notes, QString locale, CancelToken cancel) const;

    // Over the provider, held weakly; the consent transport may be absent.
    static NotesAIClient overProvider(std::weak_ptr<CloudEditingProvider> provider, NotesFunctionTransport transport,
        std::optional<NotesAIConsentTransport> consent);
};

} // namespace cantomelle
