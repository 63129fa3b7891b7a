#pragma once

#include "notes/ai/NotesAINotePayload.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace cantomelle {

enum class NotesAIMode { summary, ask };

// The body of one notes-function request, written in this member order.
struct NotesAIRequest {
    int version = 1;
    QUuid requestID = QUuid::createUuid();
    NotesAIMode mode = NotesAIMode::summary;
    QString locale;
    // Sent with a question only.
    std::optional<QString> question;
    std::vector<NotesAINotePayload> notes;

    QByteArray encode() const;

    bool operator==(const NotesAIRequest&) const = default;
};

const char* notesAIModeName(NotesAIMode mode);

} // namespace cantomelle
