/*
 * Sets an AskBox over a thread of its own and gives it the functions that pick from the whole
 * library and look up note titles. Both call `notes` anew each time, so it must stay callable for
 * as long as the box can ask or draw.
 */
#include "notes/views/LibraryAskPanel.h"

#include "notes/ai/NotesAIConsentModel.h"
#include "notes/ai/NotesAskThread.h"
#include "notes/views/AskBox.h"
#include "ui/StudioColors.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cantomelle {

LibraryAskPanel::LibraryAskPanel(std::optional<NotesAIClient> client, std::shared_ptr<NotesAIConsentModel> consent,
    QString locale, Notes notes, NotesAIAccess access, std::function<void(const QUuid&)> open, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notes.ask.panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The number comes from the picker's constant, so the sentence follows any change to it.
    auto* explanation = new QLabel(
        QStringLiteral("Picks up to %1 matching notes on this computer and sends only those to Claude.")
            .arg(NotesAIPicker::libraryNoteLimit),
        this);
    explanation->setWordWrap(true);
    explanation->setContentsMargins(24, 10, 24, 0);
    explanation->setStyleSheet(QStringLiteral("color: %1").arg(studioSecondaryText().name()));
    column->addWidget(explanation);

    // The box keeps the thread once this local pointer is gone.
    const auto thread = std::make_shared<NotesAskThread>(std::move(client), std::move(consent), std::move(locale));
    // The library as it is when the question is asked, picked from on a worker.
    NotesAskThread::PickFunction pick = [notes](const QString& question) -> NotesAskThread::PickWork {
        // `notes()` runs as the work is made, on the main thread. The worker then touches only its
        // own copies of the question and the library.
        return [question, library = notes()] { return NotesAIPicker::pickForQuestion(question, library); };
    };
    AskBox::SourceTitle title = [notes](const QUuid& id) -> std::optional<QString> {
        for (const SavedNote& note : notes()) {
            if (note.id == id)
                return note.displayTitle();
        }
        // The box falls back to its own wording for a note no longer in the library.
        return std::nullopt;
    };
    m_box = new AskBox(thread, access, QStringLiteral("Ask across your notes"), std::move(pick), std::move(title),
        std::move(open), this);
    connect(m_box, &AskBox::openAccount, this, &LibraryAskPanel::openAccount);
    column->addWidget(m_box);
}

void LibraryAskPanel::setAccess(NotesAIAccess access)
{
    m_box->setAccess(access);
}

} // namespace cantomelle
