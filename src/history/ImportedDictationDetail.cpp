/*
 * Draws the page's state each time render() is called and keeps no selection of its own: it reads
 * ArchiveHistoryView::State and picks one of two stacked pages. The first holds the loading,
 * failure and empty states; the second holds a WorkspaceTranscript with a notice in the same grid
 * cell. Both notices come from statusStack(), whose retry buttons lead back to the page's
 * retryLoad(). The transcript is kept between renders while its row equals the selected record,
 * and is rebuilt otherwise.
 */
#include "history/ImportedDictationDetail.h"

#include "history/ArchiveHistoryView.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace cantomelle {

ImportedDictationDetail::ImportedDictationDetail(ArchiveHistoryView& page, TranscriptServices services, QWidget* parent)
    : QWidget(parent), m_page(page), m_services(std::move(services))
{
    setObjectName(QStringLiteral("imported-detail"));
    m_stack = new QStackedLayout(this);

    m_none = statusStack(m_noneText, m_noneProgress, m_noneRetry, this);
    // statusStack() installs a QVBoxLayout, which makes this cast valid. Its items are stretch,
    // progress, text, retry, stretch, so inserting at 1 and then 2 puts the symbol and title above
    // the progress bar.
    auto* none = static_cast<QVBoxLayout*>(m_none->layout());
    m_noneSymbol = new QLabel(m_none);
    m_noneSymbol->setPixmap(Symbols::pixmap(QStringLiteral("tray"), 36, studioSecondaryText(), devicePixelRatioF()));
    m_noneSymbol->setAlignment(Qt::AlignCenter);
    none->insertWidget(1, m_noneSymbol);
    m_noneTitle = plainLabel(QString(), StudioFont::sized(17, QFont::DemiBold), m_none);
    m_noneTitle->setAlignment(Qt::AlignCenter);
    none->insertWidget(2, m_noneTitle);
    m_stack->addWidget(m_none);

    // The detail and its notice share one cell, the notice on top.
    m_shown = new QWidget(this);
    auto* cell = new QGridLayout(m_shown);
    cell->setContentsMargins(0, 0, 0, 0);
    m_overlay = statusStack(m_overlayText, m_overlayProgress, m_overlayRetry, m_shown);
    cell->addWidget(m_overlay, 0, 0);
    m_stack->addWidget(m_shown);
}

QWidget* ImportedDictationDetail::statusStack(QLabel*& text, QProgressBar*& progress, QPushButton*& retry, QWidget* parent)
{
    auto* stack = new QWidget(parent);
    auto* layout = new QVBoxLayout(stack);
    layout->setSpacing(16);
    layout->addStretch();
    progress = new QProgressBar(stack);
    // Minimum and maximum both 0 make Qt show a busy indicator instead of a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(160, 4);
    layout->addWidget(progress, 0, Qt::AlignHCenter);
    text = plainLabel(QString(), StudioFont::sized(13), stack);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    retry = new QPushButton(ArchiveHistoryView::retryTitle, stack);
    connect(retry, &QPushButton::clicked, &m_page, &ArchiveHistoryView::retryLoad);
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addStretch();
    return stack;
}

void ImportedDictationDetail::render(const TranscriptView& view)
{
    const ArchiveHistoryView::State& s = m_page.state();
    if (!s.selectedRecord) {
        // The member is null before the old detail is destroyed, so transcript() never hands out a
        // deleted widget.
        delete std::exchange(m_transcript, nullptr);
        // A failure ends a selection check but not a load: with validatingSelection and failure
        // both set the retry button shows, while s.loading alone keeps the progress bar up.
        const bool loading = s.loading || (s.validatingSelection && !s.failure);
        m_noneProgress->setVisible(loading);
        m_noneRetry->setVisible(!loading && s.failure);
        m_noneSymbol->setVisible(!loading && !s.failure);
        m_noneTitle->setVisible(!loading && !s.failure);
        m_noneTitle->setText(s.query.isEmpty() ? ArchiveHistoryView::noImported : ArchiveHistoryView::noMatches);
        m_noneText->setText(loading ? loadingText : s.failure.value_or(emptyDescription));
        setTextColor(m_noneText, s.failure && !loading ? palette().color(QPalette::WindowText) : studioSecondaryText());
        m_stack->setCurrentWidget(m_none);
        return;
    }
    // Another entry, or the stored copy the check returned, gets a fresh detail.
    if (!m_transcript || !(m_transcript->row() == *s.selectedRecord)) {
        delete m_transcript;
        m_transcript = new WorkspaceTranscript(*s.selectedRecord, m_services, view, m_shown);
        m_transcript->setObjectName(QStringLiteral("imported-transcript-detail"));
        connect(m_transcript, &WorkspaceTranscript::originalVisibleRequested, &m_page,
            &ArchiveHistoryView::originalVisibleRequested);
        static_cast<QGridLayout*>(m_shown->layout())->addWidget(m_transcript, 0, 0);
        // A new child widget stacks above its siblings, so the notice has to be raised again after
        // each rebuild.
        m_overlay->raise();
    } else {
        m_transcript->setView(view);
    }
    const bool hidden = m_page.contentHidden();
    // Hidden, not merely transparent: a hidden widget is out of the accessible tree too.
    m_transcript->setVisible(!hidden);
    m_transcript->setEnabled(!hidden);
    m_overlay->setVisible(hidden);
    // Exactly one of the progress bar and the retry button shows, depending on whether the page
    // reports a failure.
    m_overlayProgress->setVisible(!s.failure);
    m_overlayRetry->setVisible(s.failure.has_value());
    m_overlayText->setText(s.failure.value_or(checkingText));
    m_stack->setCurrentWidget(m_shown);
}

} // namespace cantomelle
