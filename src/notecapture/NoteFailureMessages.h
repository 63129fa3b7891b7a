#pragma once

#include "notecapture/NoteImportFailure.h"

#include <QString>

#include <exception>
#include <optional>

namespace cantomelle {

// How a failure that ended a note is told apart in the log and worded for the user.
struct NoteFailureWording {
    QString category;
    qint64 code = 0;
    QString sentence;
    // The sentence names the file's or the speech model's own problem, so an import keeps it.
    bool keptByImport = false;
};

// The sentence of an import that failed on its file's own problem.
QString importSentence(NoteImportFailure failure);

// Pure: the category, code and sentence of an error.
NoteFailureWording wordNoteFailure(std::exception_ptr error);

// The sentence for a capture that ended early; logs "Note stopped category=… code=…".
QString failureMessage(std::exception_ptr error);
// The same for an import: other than the file's and the model's own problems, the general
// import sentence.
QString importFailureMessage(std::exception_ptr error);
// The sentence for an import that ended without any text.
QString importReadingMessage(const std::optional<NoteImportReading>& reading);

} // namespace cantomelle
