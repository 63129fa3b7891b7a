/*
 * Loads the speech languages in a coroutine, keeps them in m_options and draws the picker and the
 * status text from them. The stored default is the one record of the choice; the widget keeps no
 * copy of its own. A pick, a finished load and a change of the default from elsewhere all end in
 * showOptions, which rebuilds the picker from scratch.
 */
#include "dictation/views/SpeechLanguageSettings.h"

#include "dictation/RecorderStandardClosures.h"
#include "runtime/LocaleNames.h"
#include "runtime/UserDefaults.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

SpeechLanguageSettings::SpeechLanguageSettings(UserDefaults& defaults, SpeechLanguageSources sources, QWidget* parent)
    : QWidget(parent), m_defaults(defaults), m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("settings.speechLanguage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(plainLabel(header, StudioFont::sized(13, QFont::DemiBold), this));

    // Two stages, one shown at a time: a hidden one takes no room, and the shown one's
    // wrapped lines get the height they need (a stacked layout squeezed them).
    m_checking = new QWidget(this);
    auto* checkingLayout = new QHBoxLayout(m_checking);
    checkingLayout->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QProgressBar(m_checking);
    // Equal bounds of zero turn the bar into a busy indicator with no percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(80, 8);
    checkingLayout->addWidget(spinner);
    checkingLayout->addWidget(plainLabel(checking, StudioFont::sized(13), m_checking), 1);
    layout->addWidget(m_checking);

    m_loadedPanel = new QWidget(this);
    auto* loadedLayout = new QVBoxLayout(m_loadedPanel);
    loadedLayout->setContentsMargins(0, 0, 0, 0);
    auto* pickerRow = new QHBoxLayout;
    QLabel* pickerTitle = plainLabel(QStringLiteral("Language"), StudioFont::sized(13), m_loadedPanel);
    pickerTitle->setWordWrap(false);
    m_picker = new QComboBox(m_loadedPanel);
    m_picker->setObjectName(QStringLiteral("mac-dictation-language"));
    m_picker->setAccessibleName(QStringLiteral("Language"));
    pickerTitle->setBuddy(m_picker);
    pickerRow->addWidget(pickerTitle);
    pickerRow->addWidget(m_picker);
    pickerRow->addStretch();
    loadedLayout->addLayout(pickerRow);
    m_status = plainLabel(QString(), StudioFont::sized(StudioFont::callout), m_loadedPanel);
    m_status->setObjectName(QStringLiteral("settings.speechLanguage.status"));
    loadedLayout->addWidget(m_status);
    auto* refresh = new QPushButton(refreshTitle, m_loadedPanel);
    loadedLayout->addWidget(refresh, 0, Qt::AlignLeft);
    layout->addWidget(m_loadedPanel);

    QLabel* note = plainLabel(footnote, StudioFont::sized(StudioFont::callout), this);
    setTextColor(note, studioSecondaryText());
    layout->addWidget(note);

    // activated fires only when the user picks an entry, whereas currentIndexChanged would also
    // fire while showOptions refills the picker. m_filling guards the same case.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        if (!m_filling)
            choose(m_picker->itemData(index).toString());
    });
    connect(refresh, &QPushButton::clicked, this, &SpeechLanguageSettings::refreshLanguages);
    // Picks up a choice written by other code that shares these defaults. Changes to other keys
    // are ignored.
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SpeechLanguageDefaults::key)
            showOptions();
    });
    // Comes last because it writes to both stages and the status label. With m_loaded still false
    // it shows the checking stage.
    showOptions();
}

QString SpeechLanguageSettings::selected() const
{
    return m_defaults.string(SpeechLanguageDefaults::key).valueOr(SpeechLanguageDefaults::fallback);
}

void SpeechLanguageSettings::choose(const QString& identifier)
{
    // A refused identifier isn't stored, yet the options are still redrawn, which puts the picker
    // back on the stored language.
    if (isSelectableSpeechLanguage(m_options, identifier))
        m_defaults.setString(SpeechLanguageDefaults::key, identifier);
    showOptions();
}

void SpeechLanguageSettings::refreshLanguages()
{
    // The lambda is not a coroutine itself. It copies self and the sources into the parameters of
    // load, which live in the coroutine's frame, so nothing captured here has to last through the
    // await.
    m_refreshing = spawn([self = QPointer(this), sources = m_sources](CancelToken token) {
        return load(self, sources, false, std::move(token));
    });
}

QString SpeechLanguageSettings::statusText() const
{
    return m_status->text();
}

void SpeechLanguageSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Passes true for first, so the finished load swaps the checking stage for the panel. m_loaded
    // is never set back, so on later shows the old options stay visible until the new ones arrive.
    m_loading = spawn([self = QPointer(this), sources = m_sources](CancelToken token) {
        return load(self, sources, true, std::move(token));
    });
}

QCoro::Task<void> SpeechLanguageSettings::load(
    QPointer<SpeechLanguageSettings> self, SpeechLanguageSources sources, bool first, CancelToken token)
{
    std::vector<SpeechLanguageOption> options = co_await loadSpeechLanguageOptions(std::move(sources));
    // The widget may have been destroyed or the task cancelled during the await, so no member is
    // touched before this test.
    if (!self || token.isCancelled())
        co_return;
    self->m_options = std::move(options);
    if (first)
        self->m_loaded = true;
    self->showOptions();
}

void SpeechLanguageSettings::showOptions()
{
    m_checking->setVisible(!m_loaded);
    m_loadedPanel->setVisible(m_loaded);
    const QString stored = selected();
    m_filling = true;
    m_picker->clear();
    for (const SpeechLanguageEntry& entry : speechLanguageEntries(m_options, stored))
        m_picker->addItem(entry.title, entry.identifier);
    // findData returns -1 when no entry has the stored language's tag. max turns that into 0, so
    // the first entry is displayed without being stored.
    m_picker->setCurrentIndex(std::max(0, m_picker->findData(localeLanguageTag(stored))));
    m_filling = false;
    m_status->setText(speechLanguageStatus(m_options, stored).join(QLatin1Char('\n')));
}

} // namespace cantomelle
