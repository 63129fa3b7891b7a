#pragma once

#include "cleanup/WritingSurface.h"
#include "cleanup/WritingTone.h"
#include "livecleanup/cloud/ContextualDictionary.h"

#include <QString>
#include <QStringList>
#include <QUuid>

namespace cantomelle {

// One piece of dictated text to edit, and what the edit may know of its destination.
struct ContextualEditingRequest {
    QUuid id;
    QString original;
    WritingSurface surface = WritingSurface::plain;
    WritingTone tone = WritingTone::preserve;
    // The dictation language's BCP 47 identifier.
    QString locale;
    ContextualDictionary dictionary;
    // Filled only for the social surface.
    QStringList favoriteEmojis;
};

// A provider's edited text for the request of `requestID`.
struct ContextualEditingResponse {
    QUuid requestID;
    QString text;
};

} // namespace cantomelle
