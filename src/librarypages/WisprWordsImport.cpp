/*
 * Offers an import of words and snippets from another dictation app's database and shows how it
 * went. `update()` derives visibility, button and caption from the file, the store, `m_importing`
 * and `m_note`; the other methods change those members and call it. The import is a coroutine that
 * may outlive the widget.
 */
#include "librarypages/WisprWordsImport.h"

#include "store/LibraryStore.h"
#include "store/WisprImportSummary.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

const QString kCaption = QStringLiteral(
    "Copies your Wispr Flow dictionary and snippets from this computer. Most used words go first. Your saved words "
    "win. Your words stay on this computer. To bring dictations and notes too, use Settings \u203a Switch from Wispr "
    "Flow.");

} // namespace

WisprWordsImport::WisprWordsImport(LibraryStore& store, QString databasePath, QWidget* parent)
    : QWidget(parent), m_store(store), m_databasePath(std::move(databasePath))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HairlineDivider(this));
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("wispr-dictionary-import"));
    layout->addWidget(m_button, 0, Qt::AlignLeft);
    m_caption = plainLabel(QString(), StudioFont::sized(StudioFont::caption), this);
    setTextColor(m_caption, studioSecondaryText());
    layout->addWidget(m_caption);
    connect(m_button, &QPushButton::clicked, this, &WisprWordsImport::startImport);
    connect(&m_store, &LibraryStore::changed, this, &WisprWordsImport::update);
    connect(&m_store, &LibraryStore::busyChanged, this, &WisprWordsImport::update);
    // The button and the caption were made without text, so this first call fills them.
    update();
}

void WisprWordsImport::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    update();
}

// Hides `QWidget::update()`: a call in this class refreshes the contents rather than just asking
// for a repaint.
void WisprWordsImport::update()
{
    // Looked for each time the page is drawn: Wispr Flow may come or go meanwhile.
    setVisible(QFileInfo::exists(m_databasePath));
    m_button->setText(m_importing ? QStringLiteral("Importing\u2026") : QStringLiteral("Import words from Wispr Flow"));
    // Other work on the library blocks the button too, and `busyChanged` brings it up to date.
    m_button->setEnabled(!m_importing && !m_store.libraryBusy());
    // After an import its note replaces the caption and stays up during a later import until that
    // one ends.
    m_caption->setText(m_note.value_or(kCaption));
}

void WisprWordsImport::startImport()
{
    // Set before the coroutine starts, so the button is already disabled and a second click cannot
    // start another import.
    m_importing = true;
    update();
    (void)runImport(this, m_store, m_databasePath);
}

// `path` is taken by value and lives in the coroutine, while `store` is a reference and must
// outlive the import.
QCoro::Task<void> WisprWordsImport::runImport(QPointer<WisprWordsImport> self, LibraryStore& store, QString path)
{
    QString note;
    try {
        // Named, not a default argument: GCC 12 destroys a temporary of a co_await expression twice.
        const WisprFlowReader::Options options;
        note = wisprImportSummaryText(co_await store.importWisprPackage(path, options));
    } catch (...) {
        // Any exception from the import ends in this fixed note, so the code below still runs and
        // `m_importing` is reset after a failure too.
        note = failedNote;
    }
    // The widget may be destroyed during the wait. The import has ended by then, and just its note
    // goes unshown.
    if (!self)
        co_return;
    self->m_importing = false;
    self->m_note = note;
    self->update();
}

} // namespace cantomelle
