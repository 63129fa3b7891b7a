/*
 * Lays out the top of a live, importing or finished note and fills it from the session each time
 * refresh is called. It does not listen to the session's change signal, so its owner must call
 * refresh after a change. refresh fills the title row and picks save or stop, then hands over to
 * refreshStatusLine, which shows the import bar, the live displays or neither.
 */
#include "notecapture/views/NoteHeader.h"

#include "notecapture/NoteSession.h"
#include "notecapture/views/NoteLiveWaveform.h"
#include "notecapture/views/NoteSourceLevels.h"
#include "notecapture/views/NoteSourceStatus.h"
#include "ui/ElidedLabel.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QVBoxLayout>

#include <cmath>

namespace cantomelle {

namespace {

constexpr int kProgressSteps = 1000;

// Gives "With A, B" for two guests, and an empty string when there is no draft, no event or no
// guests; refresh hides the label on an empty string.
QString guestsLine(const NoteSession& session)
{
    if (!session.draft() || !session.draft()->event || session.draft()->event->guests.empty())
        return {};
    QStringList guests;
    for (const QString& guest : session.draft()->event->guests)
        guests.append(guest);
    return QStringLiteral("With ") + guests.join(QStringLiteral(", "));
}

} // namespace

NoteHeader::NoteHeader(NoteSession& session, std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent), m_session(&session)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    m_icon = new QLabel(this);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* title = new QVBoxLayout;
    title->setSpacing(4);
    m_heading = new ElidedLabel(this);
    m_heading->setObjectName(QStringLiteral("note.capture.heading"));
    m_heading->setFont(StudioFont::sized(StudioFont::headline, QFont::DemiBold));
    m_heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    title->addWidget(m_heading);
    m_guests = plainLabel(QString(), StudioFont::sized(StudioFont::caption), this);
    m_guests->setObjectName(QStringLiteral("note.capture.guests"));
    m_guests->setWordWrap(false);
    setTextColor(m_guests, studioSecondaryText());
    title->addWidget(m_guests);
    m_message = plainLabel(QString(), StudioFont::sized(StudioFont::callout), this);
    setTextColor(m_message, studioSecondaryText());
    title->addWidget(m_message);
    row->addLayout(title, 1);
    row->addSpacing(8);

    // Save and stop share the end of the row, and refresh shows exactly one of them: save in
    // review, stop in the other phases.
    m_save = new PrimaryButton(QStringLiteral("Save note"), false, this);
    m_save->setObjectName(QStringLiteral("note.capture.save"));
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (m_session)
            m_session->save();
    });
    row->addWidget(m_save, 0, Qt::AlignVCenter);
    m_stop = new PrimaryButton(QStringLiteral("Stop"), false, this);
    m_stop->setObjectName(QStringLiteral("note.capture.stop"));
    m_stop->setSymbol(QStringLiteral("stop.fill"));
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_session)
            pressNoteStop(*m_session);
    });
    row->addWidget(m_stop, 0, Qt::AlignVCenter);
    stack->addLayout(row);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("note.capture.import-progress"));
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    QPalette tint = m_progress->palette();
    tint.setColor(QPalette::Highlight, studioAccent());
    m_progress->setPalette(tint);
    stack->addWidget(m_progress);
    m_levels = new NoteSourceLevels(session, reduceMotion, this);
    stack->addWidget(m_levels);
    m_waveform = new NoteLiveWaveform(session, reduceMotion, this);
    stack->addWidget(m_waveform);
    refresh();
}

// The tiny addition offsets binary rounding before the floor: 0.29 * 100 comes out just under 29
// and would read as 28 without it.
QString NoteHeader::progressReading(double progress)
{
    return QString::number(int(std::floor(progress * 100 + 1e-9))) + QStringLiteral(" percent");
}

// An import wins over the mode, so an imported note shows the import symbol even if its mode is
// both sides.
QString NoteHeader::symbolOf(const NoteSession& session)
{
    if (session.fromImport())
        return QStringLiteral("square.and.arrow.down");
    return session.mode() == NoteCaptureMode::bothSides ? QStringLiteral("person.2.wave.2") : QStringLiteral("mic");
}

void NoteHeader::refresh()
{
    if (!m_session)
        return;
    const NoteSession& session = *m_session;
    // The pixmap is made again only when the symbol changes. m_iconSymbol starts empty, so the
    // first refresh draws it.
    if (const QString symbol = symbolOf(session); symbol != m_iconSymbol) {
        m_iconSymbol = symbol;
        m_icon->setPixmap(Symbols::pixmap(symbol, StudioFont::title3 + 3, studioAccent(), devicePixelRatioF()));
        m_icon->setAccessibleName(symbol);
    }
    m_heading->setText(session.heading());
    const QString guests = guestsLine(session);
    m_guests->setText(guests);
    m_guests->setVisible(!guests.isEmpty());
    m_message->setText(session.message());
    const bool review = session.phase() == NoteSession::Phase::review;
    m_save->setVisible(review);
    m_stop->setVisible(!review);
    m_stop->setText(noteStopTitle(session));
    m_stop->setEnabled(noteStopEnabled(session));
    m_stop->setAccessibleName(m_stop->text());
    refreshStatusLine();
}

// Uses the session without a null check, so call it only after one, as refresh does.
void NoteHeader::refreshStatusLine()
{
    const NoteSession& session = *m_session;
    const bool importing = session.importing();
    // An import is ruled out first, so the bar and the live displays are never shown together;
    // when the session is neither importing nor busy, all three are hidden.
    const bool live = !importing && session.isBusy();
    m_progress->setVisible(importing);
    m_levels->setVisible(live);
    m_waveform->setVisible(live);
    if (!importing)
        return;
    // The fraction is mapped to 1000 steps, so 0.426 sets the value 426. The percentage goes to
    // the accessible description, as the bar shows no text.
    if (const std::optional<double> progress = session.importProgress()) {
        m_progress->setRange(0, kProgressSteps);
        m_progress->setValue(int(std::lround(*progress * kProgressSteps)));
        m_progress->setAccessibleName(QStringLiteral("Import progress"));
        m_progress->setAccessibleDescription(progressReading(*progress));
    } else {
        // A range of 0 to 0 makes QProgressBar show its busy state, used while there is no
        // fraction; the old percentage is cleared with it.
        m_progress->setRange(0, 0);
        m_progress->setAccessibleName(QStringLiteral("Opening the recording"));
        m_progress->setAccessibleDescription(QString());
    }
}

} // namespace cantomelle
