#pragma once

#include "cleanup/CleanupStyle.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace cantomelle {

// How far the cleanup of one dictation's settled front has come while the user speaks:
// `source`, the front of the prepared live text cleaned so far, ending after a word (and
// its punctuation); `cleaned`, its cleaned form, the accepted pieces joined by single
// spaces; `continuation`, the white space and the word that followed `source` when the last
// piece was accepted. While the record is in use, `source` and `continuation` begin the
// prepared text. The strings only grow. Main thread.
struct TailCleanup {
    QUuid captureID;
    CleanupStyle style = CleanupStyle::light;
    // BCP 47.
    QString locale;
    QString source;
    QString cleaned;
    QString continuation;

    bool operator==(const TailCleanup&) const = default;

    // The part of the prepared text the record does not cover yet: from the continuation's
    // word on, or from the first word of a fresh record. None when the text no longer
    // begins with `source` and `continuation`, the continuation's word has grown, the piece
    // holds no letter or digit, or the rule passes would still change it.
    std::optional<QString> pendingPiece(const QString& prepared) const;

    // The finished sentences of the pending piece, trimmed; none without one.
    std::optional<QString> settledPiece(const QString& prepared) const;

    // Takes over a piece of the prepared text whose edit came back whole. `piece` is what the
    // job was given; it must still begin the pending piece and be followed by white space
    // and a word. Changes the record only when it answers true.
    bool acceptEditedPiece(const QString& prepared, const QString& piece, const QString& edited);

    // Takes over the finished sentences of a cleaned piece, lined up word by word with the
    // spoken piece; the rest of the piece stays pending. `piece` must still be the whole
    // pending piece. Changes the record only when it answers true.
    bool acceptCleanedPiece(
        const QString& prepared, const QString& piece, const QString& cleanedText, bool skipHesitations);

    // The cleaned front followed by a cleaned rest.
    QString joined(const QString& rest) const;

private:
    void take(
        const QString& prepared, qsizetype sourceLength, const QString& continuationText, const QString& cleanedPiece);
};

// The styles whose dictations are cleaned sentence by sentence while the user speaks:
// light, message and social.
bool isTailStyle(CleanupStyle style);

// A cleaned rest, trimmed, that can follow the cleaned front; none when it is empty or
// begins with a closing mark or punctuation.
std::optional<QString> tailRestText(const QString& rest);

} // namespace cantomelle
