/*
 * Offers to copy a Wispr Flow library into the store and shows how that went, either as a
 * dismissable card or as a permanent part of the settings. The import button and the file picker
 * both lead to startImport, which marks the card as importing and launches a coroutine that may
 * outlive it. The coroutine hands its sentence back through finished. What is visible or enabled
 * is derived in update() from the import state, the store, the stored answer to the offer and the
 * presence of the database, so a change to any of these must be followed by that call.
 */
#include "app/backups/WisprSwitchCard.h"

#include "app/backups/LibraryDialogs.h"
#include "runtime/Clock.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"
#include "store/WisprFlowReader.h"
#include "store/WisprImportSummary.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

QPushButton* button(const QString& title, const char* name, QWidget* parent)
{
    auto* made = new QPushButton(title, parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

QLabel* secondary(const QString& text, int size, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(size), parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

} // namespace

WisprSwitchCard::WisprSwitchCard(LibraryStore& store, UserDefaults& defaults, LibraryDialogs& dialogs, bool permanent,
    QString databasePath, QWidget* parent)
    : QWidget(parent), m_store(store), m_defaults(defaults), m_dialogs(dialogs), m_permanent(permanent),
      m_databasePath(std::move(databasePath))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    // Only the offer needs inner margins, because paintEvent draws a frame around it.
    layout->setContentsMargins(permanent ? QMargins() : QMargins(18, 18, 18, 18));

    m_heading = new QWidget(this);
    auto* heading = new QVBoxLayout(m_heading);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->addWidget(plainLabel(QStringLiteral("Switching from Wispr Flow?"), StudioFont::sized(15, QFont::DemiBold), m_heading));
    heading->addWidget(secondary(QStringLiteral("Bring your words, snippets and history over."), 13, m_heading));
    layout->addWidget(m_heading);

    m_actions = new QWidget(this);
    auto* actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(10);
    // The title stays empty here because update() sets it according to whether an import is
    // running.
    m_import = button(QString(), "wispr-switch-import", m_actions);
    m_later = button(QStringLiteral("Not now"), "wispr-switch-later", m_actions);
    m_done = button(QStringLiteral("Done"), "wispr-switch-done", m_actions);
    auto* spinner = new QProgressBar(m_actions);
    // An empty range makes the bar a busy indicator, as the import reports no progress.
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(60);
    m_spinner = spinner;
    // The casts give the list one element type; without them the mixed pointer types could not be
    // deduced.
    for (QWidget* widget : { static_cast<QWidget*>(m_import), static_cast<QWidget*>(m_later),
             static_cast<QWidget*>(m_done), m_spinner })
        actions->addWidget(widget);
    actions->addStretch();
    layout->addWidget(m_actions);

    m_missing = secondary(missingSentence, StudioFont::callout, this);
    layout->addWidget(m_missing);
    m_chooseFile = button(QStringLiteral("Choose Wispr Flow\u2019s file\u2026"), "wispr-switch-choose", this);
    layout->addWidget(m_chooseFile, 0, Qt::AlignLeft);

    m_resultLabel = plainLabel(QString(), StudioFont::sized(StudioFont::callout), this);
    m_resultLabel->setObjectName(QStringLiteral("wispr-switch-result"));
    layout->addWidget(m_resultLabel);
    layout->addWidget(secondary(caption, StudioFont::caption, this));

    connect(m_import, &QPushButton::clicked, this, [this] { startImport(m_databasePath); });
    connect(m_chooseFile, &QPushButton::clicked, this, &WisprSwitchCard::chooseFile);
    // update() takes any non-empty value of this key as an answer to the offer.
    connect(m_later, &QPushButton::clicked, this, [this] { m_defaults.setString(offerKey, QStringLiteral("later")); });
    connect(m_done, &QPushButton::clicked, this, [this] {
        // The result is what keeps an answered offer on screen. After a success the key holds
        // "done", so clearing the result hides the card; after a failure with no answer stored,
        // the offer stays while the database exists.
        m_result.reset();
        update();
    });
    connect(&m_store, &LibraryStore::changed, this, &WisprSwitchCard::update);
    connect(&m_store, &LibraryStore::busyChanged, this, &WisprSwitchCard::update);
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == offerKey)
            update();
    });
    update();
}

// Rethrows the exception to pick the sentence by its type. `failure` must hold an exception, since
// rethrowing a null pointer is undefined.
QString WisprSwitchCard::failureSentence(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WisprFlowReadFailure& read) {
        switch (read.failure()) {
        case WisprFlowFailure::missing: return missingSentence;
        case WisprFlowFailure::unreadable:
            return QStringLiteral("Wispr Flow\u2019s file couldn\u2019t be read. Nothing was changed. You can try again.");
        case WisprFlowFailure::busy:
            return QStringLiteral("Wispr Flow is saving right now. Try again in a moment, or quit Wispr Flow first. "
                                  "Nothing was changed.");
        }
    } catch (...) {
    }
    // Reached by every exception that is not a WisprFlowReadFailure, for example one thrown while
    // the store is being written, so it cannot promise that nothing changed.
    return QStringLiteral(
        "The import couldn\u2019t finish. Some dictations may have been added; importing again adds no duplicates.");
}

// Hides QWidget::update(): within this class the name means bringing the controls in line with the
// state, not asking for a repaint.
void WisprSwitchCard::update()
{
    // Looked up again on each call, so a database that appears or vanishes is noticed at the next
    // update.
    const bool present = QFileInfo::exists(m_databasePath);
    const bool answered = !m_defaults.string(offerKey).valueOr(QString()).isEmpty();
    // A successful import stores "done", which alone would hide the offer at once; the pending
    // result keeps it visible until Done is clicked. Without a result, it needs both a database
    // and no answer.
    if (!m_permanent)
        setVisible(m_result || (present && !answered));
    m_heading->setVisible(!m_permanent);
    m_actions->setVisible(present);
    m_import->setText(m_importing ? QStringLiteral("Importing\u2026") : QStringLiteral("Import from Wispr Flow"));
    // Other work on the library blocks the button as well, not just this card's own import.
    m_import->setEnabled(!m_importing && !m_store.libraryBusy());
    // "Not now" and "Done" take turns: the first shows while there is no result, the second once
    // there is one.
    m_later->setVisible(!m_permanent && !m_result);
    m_later->setEnabled(!m_importing);
    m_done->setVisible(!m_permanent && m_result);
    m_spinner->setVisible(m_importing);
    m_missing->setVisible(!present);
    m_chooseFile->setVisible(!present);
    m_chooseFile->setEnabled(!m_importing && !m_store.libraryBusy());
    m_resultLabel->setVisible(m_result.has_value());
    m_resultLabel->setText(m_result.value_or(QString()));
    setTextColor(m_resultLabel, m_failed ? QColor(255, 149, 0) : studioAccent());
}

void WisprSwitchCard::paintEvent(QPaintEvent*)
{
    if (m_permanent)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(studioHairline(), 1));
    // The half-pixel inset puts the centre of the 1-pixel pen inside the widget; on the bare edge
    // half of the line would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void WisprSwitchCard::chooseFile()
{
    m_dialogs.chooseFile(this, QStringLiteral("Choose Wispr Flow\u2019s file"),
        QStringLiteral("Wispr Flow database (flow.sqlite *.sqlite)"),
        [card = QPointer<WisprSwitchCard>(this)](std::optional<QString> path) {
            // The answer may come after the card has been destroyed, and an empty path means that
            // no file was picked.
            if (card && path)
                card->startImport(*path);
        });
}

// Drops the task on purpose: a QCoro coroutine starts running when called and goes on without its
// task object.
void WisprSwitchCard::startImport(const QString& path)
{
    // Set before update(), so both import controls are disabled before the coroutine starts and a
    // second click cannot begin another import.
    m_importing = true;
    m_result.reset();
    update();
    (void)runImport(this, m_store, m_defaults, path);
}

// Static, and given a guarded pointer, so that nothing after the wait touches a card that is gone.
// The path is taken by value because the coroutine outlives the caller's string; the store and the
// defaults are references and must outlive the import.
QCoro::Task<void> WisprSwitchCard::runImport(
    QPointer<WisprSwitchCard> card, LibraryStore& store, UserDefaults& defaults, QString path)
{
    std::optional<QString> result;
    bool failed = false;
    try {
        // Named, not a default argument: GCC 12 destroys a temporary of a co_await expression twice.
        const WisprFlowReader::Options options;
        const WisprImportCounts counts = co_await store.importWisprLibrary(path, Clock::current().date(), options);
        result = wisprImportSummaryText(counts);
        // Also when the card went away meanwhile: the offer has done its work.
        defaults.setString(offerKey, QStringLiteral("done"));
    } catch (...) {
        // Must be fetched inside the handler, as std::current_exception() is null once it has been
        // left.
        result = failureSentence(std::current_exception());
        failed = true;
    }
    // If the card was destroyed during the wait, the sentence is dropped; the imported data and
    // the stored answer remain.
    if (card)
        card->finished(std::move(result), failed);
}

void WisprSwitchCard::finished(std::optional<QString> result, bool failed)
{
    // All three fields change before the one update(), so the sentence, its colour and the enabled
    // buttons appear together.
    m_failed = failed;
    m_result = std::move(result);
    m_importing = false;
    update();
}

} // namespace cantomelle
