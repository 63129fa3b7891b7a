#pragma once

#include "notes/ai/NotesAIAccess.h"
#include "notes/ai/NotesAIClient.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

class AskBox;
class NotesAIConsentModel;

// Asking across all notes: the matching notes of the library are picked on this computer
// and only those are sent. Its thread lives while the panel does.
class LibraryAskPanel final : public QWidget {
    Q_OBJECT

public:
    using Notes = std::function<std::vector<SavedNote>()>;

    LibraryAskPanel(std::optional<NotesAIClient> client, std::shared_ptr<NotesAIConsentModel> consent,
        QString locale, Notes notes, NotesAIAccess access, std::function<void(const QUuid&)> open,
        QWidget* parent = nullptr);

    AskBox* box() const { return m_box; }
    void setAccess(NotesAIAccess access);

Q_SIGNALS:
    void openAccount();

private:
    AskBox* m_box = nullptr;
};

} // namespace cantomelle
