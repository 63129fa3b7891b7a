/*
 * Shows the recorder's state as a small capsule whose child widgets are replaced on each rebuild.
 * look() condenses the recorder, the idle flag and the placement into a Look; rebuild picks one
 * content builder from it, fits the capsule into a frame of fixed size and announces the new
 * shape. Recorder changes are merged into one posted rebuild, while the frame timer updates just
 * the waveform and border in between. The buttons act on the recorder or on the callbacks in the
 * options.
 */
#include "recordingpanel/RecordingPanelView.h"

#include "dictation/CapturePerformance.h"
#include "dictation/AudioMeter.h"
#include "dictation/MicrophoneTap.h"
#include "dictation/Recorder.h"
#include "dictation/views/MicrophoneQuickMenu.h"
#include "recordingpanel/PanelControls.h"
#include "recordingpanel/PanelGeometry.h"
#include "recordingpanel/RecordingPanelTexts.h"
#include "recordingpanel/RecordingWaveformWidget.h"
#include "runtime/Clock.h"
#include "runtime/MainThread.h"
#include "ui/DesktopMotion.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainterPath>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>

#include <cmath>
#include <numbers>

namespace cantomelle {

namespace {

// Compared with the recorder's state texts letter by letter; a state worded differently is shown
// as a plain status.
const QString kWordSaved = QStringLiteral("Word saved");
const QString kAlreadySaved = QStringLiteral("Already saved");
const QString kWordsSaved = QStringLiteral("Words saved");
const QString kInserted = QStringLiteral("Inserted into the original field.");
const QString kReady = QStringLiteral("Ready");

QFont panelFont(int size, QFont::Weight weight)
{
    QFont font;
    // Pixels rather than points keep the text in proportion to the capsule's fixed thickness of
    // 34, whatever the font DPI.
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

// The label has no parent yet; adding it to the capsule's layout gives it one, and with it an
// owner.
QLabel* whiteLabel(const QString& text, const QFont& font)
{
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QColor whiteAt(qreal opacity)
{
    QColor color = Qt::white;
    // The opacity runs from 0 to 1: 0.18 is an alpha of about 46 out of 255.
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

// The derived choices behind one layout. look() fills them in a fixed order, because later ones
// build on earlier ones: secureOffer needs copyOffer, and vertical needs secureOffer.
struct RecordingPanelView::Look {
    RecordingPanelPlacement placement = RecordingPanelPlacement::bottom;
    // The status text shown: the recorder's, or the idle one.
    QString state;
    // Left empty in the idle look even when the recorder has a failure.
    std::optional<QString> speechFailure;
    bool recording = false;
    // True while recording and also while the recorder is busy afterwards or beforehand.
    bool active = false;
    // Text is waiting to be recovered and nothing is running.
    bool copyOffer = false;
    bool secureOffer = false;
    // The left placement stacks its content, except for the secure-input offer, whose two lines of
    // text need a row.
    bool vertical = false;
    // Turns the copy button into one that opens a review.
    bool reviewOffer = false;
    // This and wordsSaved require that nothing runs, no copy is offered and no failure is shown.
    bool savedWord = false;
    bool wordsSaved = false;
    // The failure is one of the known microphone messages, which changes the icon and adds a
    // control that helps with it.
    bool microphoneMessage = false;
};

RecordingPanelView::RecordingPanelView(
    Recorder& recorder, const UserDefaults& defaults, RecordingPanelViewOptions options, QWidget* parent)
    : QWidget(parent)
    , m_recorder(recorder)
    , m_defaults(defaults)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("recording-panel"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_frameLayout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_frameLayout->setContentsMargins(0, 0, 0, 0);
    m_frameLayout->setSpacing(0);
    // Created without a parent; the rebuild at the end of the constructor puts it into the frame
    // layout, which makes this view its parent.
    m_capsule = new PanelCapsule;
    m_stack = new QBoxLayout(QBoxLayout::LeftToRight, m_capsule);
    m_stack->setSpacing(8);
    connect(&m_frameTimer, &QTimer::timeout, this, &RecordingPanelView::frameTick);
    connect(&m_recorder, &Recorder::changed, this, &RecordingPanelView::scheduleRebuild);
    // A fixed reduceMotion option overrides the desktop's setting, so its changes matter only
    // without one.
    if (m_options.desktopMotion && !m_options.reduceMotion)
        connect(m_options.desktopMotion, &DesktopMotion::reduceMotionChanged, this,
            &RecordingPanelView::scheduleRebuild);
    // Run directly, so the view already has its size and content when the constructor returns.
    rebuild();
}

RecordingPanelView::~RecordingPanelView() = default;

RecordingPanelPlacement RecordingPanelView::placement() const
{
    // The defaults are read again on each call, so a changed placement takes effect with the next
    // rebuild.
    return m_options.placementOverride.value_or(storedPlacement(m_defaults));
}

bool RecordingPanelView::reduceMotion() const
{
    // The explicit option wins, then the desktop's setting; with neither, motion is allowed.
    if (m_options.reduceMotion)
        return *m_options.reduceMotion;
    return m_options.desktopMotion && m_options.desktopMotion->reduceMotion();
}

RecordingPanelView::Look RecordingPanelView::look() const
{
    Look look;
    look.placement = placement();
    look.recording = m_recorder.recording();
    look.active = m_recorder.recording() || m_recorder.busy();
    // Running work beats the idle look, so a microphone preview cannot hide a recording.
    const bool idle = m_idleLook && !look.active;
    look.state = idle ? kReady : m_recorder.state();
    look.speechFailure = idle ? std::nullopt : m_recorder.speechFailure();
    look.copyOffer = !idle && m_recorder.needsCopyPopup() && m_recorder.recoveryText() && !look.active;
    look.secureOffer = look.copyOffer && m_recorder.deliveryOutcome() == InsertionOutcome::blockedBySecureInput;
    // Example: with the left placement a plain copy offer is a column, but one blocked by secure
    // input is a row.
    look.vertical = look.placement == RecordingPanelPlacement::left && !look.secureOffer;
    look.reviewOffer = !idle && m_recorder.offersRecoveryCopy();
    const bool quiet = !look.active && !look.copyOffer && !look.speechFailure;
    look.savedWord = quiet && (look.state == kWordSaved || look.state == kAlreadySaved);
    // Without a recap there is nothing to count, and "Words saved" falls back to the plain status.
    look.wordsSaved = quiet && look.state == kWordsSaved && !m_recorder.savedRecap().isEmpty();
    look.microphoneMessage = PanelGeometry::isMicrophoneMessage(look.speechFailure);
    return look;
}

// Uses the same size function as the controller of the window, so view and window agree. The note
// fields keep their defaults, because this view shows dictation alone.
QSize RecordingPanelView::frameSize() const
{
    const Look l = look();
    PanelSizeInputs inputs;
    inputs.copyPrompt = l.copyOffer;
    inputs.deliveryOutcome = m_recorder.deliveryOutcome();
    inputs.offersRecoveryCopy = l.reviewOffer;
    inputs.speechFailure = l.speechFailure;
    inputs.active = l.active;
    inputs.placement = l.placement;
    return PanelGeometry::panelContentSize(inputs).toSize();
}

QRegion RecordingPanelView::capsuleRegion() const
{
    QPainterPath path;
    const QRectF rect = QRectF(m_capsule->geometry());
    // Half the shorter side gives fully round ends: a capsule of 120 by 34 gets a radius of 17,
    // and a vertical one works the same way.
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

void RecordingPanelView::scheduleRebuild()
{
    if (std::exchange(m_rebuildPosted, true))
        return;
    // Views re-read the recorder after it stored its new values, and a button that changed
    // it is not deleted inside its own click.
    postToMain([self = QPointer(this)] {
        if (!self)
            return;
        // Reset before the rebuild, so a change that arrives during it is not swallowed.
        self->m_rebuildPosted = false;
        self->rebuild();
    });
}

void RecordingPanelView::clearContent()
{
    // frameTick tests this pointer, so it must be null before the widget behind it goes away.
    m_waveform = nullptr;
    while (QLayoutItem* item = m_stack->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop; without hiding, the old widgets could be painted
            // together with the new ones until then.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Only the layout's items are deleted. They do not own their widgets, so the capsule survives
    // and is added again by rebuild.
    while (QLayoutItem* item = m_frameLayout->takeAt(0))
        delete item;
}

void RecordingPanelView::rebuild()
{
    const Look l = look();
    // "Retry" belongs to one text and one offer. A new text, or an offer that appears or goes,
    // starts again with "Copy".
    if (m_recorder.recoveryText() != m_lastRecovery || l.copyOffer != m_lastCopyOffer)
        m_copyFailed = false;
    m_lastRecovery = m_recorder.recoveryText();
    m_lastCopyOffer = l.copyOffer;

    clearContent();
    m_stack->setDirection(l.vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // The 8 pixels go to the two ends along the stacking direction, and the thickness gets none.
    m_stack->setContentsMargins(l.vertical ? 0 : 8, l.vertical ? 8 : 0, l.vertical ? 0 : 8, l.vertical ? 8 : 0);
    m_stack->setAlignment(Qt::AlignCenter);
    // The order is a priority: running work hides everything else, and a copy offer hides a
    // failure until the offer is gone.
    if (l.active)
        addActiveContent(l);
    else if (l.copyOffer)
        addCopyOffer(l);
    else if (l.speechFailure)
        addFailureMessage(l);
    else if (l.wordsSaved)
        addWordsSaved(l);
    else
        addStatus(l);

    // Widgets added to a shown capsule would show only on a later turn, and the layout
    // measures shown widgets alone.
    for (int i = 0; i < m_stack->count(); ++i) {
        if (QWidget* widget = m_stack->itemAt(i)->widget())
            widget->show();
    }
    const QSize frame = frameSize();
    const QSize content = m_stack->sizeHint();
    // The thickness is always 34 and the length follows the content up to the frame's limit: a row
    // that asks for 210 in a frame 180 wide gets 180.
    if (l.vertical)
        m_capsule->setFixedSize(34, std::min(content.height(), frame.height()));
    else
        m_capsule->setFixedSize(std::min(content.width(), frame.width()), 34);
    m_capsule->setFill(l.wordsSaved ? blue : QColor(Qt::black));

    m_frameLayout->setDirection(l.vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // The stretch pushes the capsule to the right end of the frame, leaving 6 pixels; the other
    // placements centre it.
    if (l.placement == RecordingPanelPlacement::bottomRight && !l.vertical) {
        m_frameLayout->addStretch();
        m_frameLayout->addWidget(m_capsule, 0, Qt::AlignVCenter);
        m_frameLayout->addSpacing(6);
    } else {
        m_frameLayout->addWidget(m_capsule, 0, Qt::AlignCenter);
    }
    setFixedSize(frame);
    // Laid out at once instead of on a later event, because the next line needs the capsule's
    // final rectangle.
    m_frameLayout->activate();
    m_stack->setGeometry(m_capsule->rect());
    updateAnimation(l);
    // Emitted last, so a listener that reads capsuleRegion gets the new shape.
    Q_EMIT shapeChanged();
}

void RecordingPanelView::addActiveContent(const Look& l)
{
    auto* cancel = new SymbolButton({ QStringLiteral("xmark"), 12, Qt::white, whiteAt(0.18) },
        QStringLiteral("Cancel dictation"), QStringLiteral("Cancel dictation"));
    m_stack->addWidget(cancel, 0, Qt::AlignCenter);
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_recorder.cancel(QStringLiteral("Cancelled")); });

    if (m_recorder.recording()) {
        m_waveform = new RecordingWaveformWidget(l.vertical);
        m_waveform->setAccessibleName(QStringLiteral("Recording"));
        // Given the current levels straight away, so it is not empty until the first timer tick.
        m_waveform->setWaveform({ m_recorder.audioMeter().levels(), reduceMotion() });
        m_stack->addWidget(m_waveform, 0, Qt::AlignCenter);
        auto* finish = new SymbolButton({ QStringLiteral("stop.fill"), 11, Qt::black, QColor(140, 196, 250) },
            QStringLiteral("Finish and paste"), QStringLiteral("Finish and paste"));
        connect(finish, &QAbstractButton::clicked, this, [this] { m_recorder.stop(true); });
        m_stack->addWidget(finish, 0, Qt::AlignCenter);
        return;
    }
    // A start that has not reached the microphone yet says what it is doing: nothing has been
    // recorded, so "Finishing…" would be untrue.
    const bool starting = m_recorder.starting();
    if (l.vertical) {
        auto* spinner = new QProgressBar;
        // A range from 0 to 0 makes the progress bar a busy indicator without a percentage.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(16, 16);
        spinner->setAccessibleName(starting ? m_recorder.state() : QStringLiteral("Finishing"));
        m_stack->addWidget(spinner, 0, Qt::AlignCenter);
        return;
    }
    auto* progress
        = whiteLabel(starting ? m_recorder.state() : QStringLiteral("Finishing…"), panelFont(11, QFont::Medium));
    // The fixed width suits the one known text; a starting state varies in length and keeps its
    // natural width.
    if (!starting)
        progress->setFixedWidth(80);
    progress->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(progress, 0, Qt::AlignCenter);
}

// Offers the undelivered text with one button that copies, retries or opens a review, plus a
// dismiss button.
void RecordingPanelView::addCopyOffer(const Look& l)
{
    // The explanation is added ahead of the button and does not replace it. It can be wide, since
    // secureOffer rules out the vertical layout.
    if (l.secureOffer) {
        auto* block = new QLabel;
        block->setTextFormat(Qt::RichText);
        block->setText(QStringLiteral("<div style='font-size:11px; font-weight:600'>Secure Input blocked paste</div>"
                                      "<div style='font-size:11px'>Leave the password field.</div>"));
        block->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        block->setToolTip(m_recorder.state());
        block->setAccessibleName(m_recorder.state());
        m_stack->addWidget(block, 0, Qt::AlignCenter);
    }
    QString symbol = QStringLiteral("doc.on.doc");
    QString title = QStringLiteral("Copy");
    QString help = QStringLiteral("Copy last dictation");
    QString label = help;
    QString identifier = QStringLiteral("copy-last-dictation");
    QFont font = panelFont(10, QFont::Medium);
    // A review takes precedence over a failed copy, so "Retry" appears only where the button
    // really copies.
    if (l.reviewOffer) {
        symbol = QStringLiteral("arrow.up.forward.app");
        title = l.vertical ? QStringLiteral("Open") : QStringLiteral("Review dictation");
        help = QStringLiteral("Your words may not have gone in. Open Cantomelle to review the last dictation.");
        label = QStringLiteral("Your words may not have gone in. Review dictation in Cantomelle");
        identifier = QStringLiteral("review-last-dictation");
        font = panelFont(l.vertical ? 10 : 11, QFont::DemiBold);
    } else if (m_copyFailed) {
        symbol = QStringLiteral("exclamationmark.triangle");
        title = QStringLiteral("Retry");
        help = QStringLiteral("Clipboard unavailable. Click to retry copying.");
        label = QStringLiteral("Copy failed. Retry copying last dictation");
    }
    const QSize size = l.vertical ? QSize(28, 40) : (l.reviewOffer ? QSize(116, 24) : QSize(56, 24));
    auto* button = new TitledSymbolButton(symbol, title, l.vertical, font, size);
    button->setToolTip(help);
    button->setAccessibleName(label);
    button->setObjectName(identifier);
    // Copied out of the Look, which no longer exists by the time the button is clicked.
    const bool review = l.reviewOffer;
    connect(button, &QAbstractButton::clicked, this, [this, review] { copyOrReview(review); });
    m_stack->addWidget(button, 0, Qt::AlignCenter);
    addDismiss(QStringLiteral("Dismiss copy prompt"), [this] { m_recorder.setNeedsCopyPopup(false); });
}

void RecordingPanelView::copyOrReview(bool review)
{
    if (review) {
        // The view's own callback comes first and the recorder's is the fallback; with neither
        // set, the click does nothing.
        if (m_options.reviewText)
            m_options.reviewText();
        else if (m_recorder.closures().presentRecovery)
            m_recorder.closures().presentRecovery();
        return;
    }
    // Without a copy function the replacement reports false, so that a copy that could not be made
    // is not taken for a success.
    const auto copy = m_options.copyText ? m_options.copyText : [](const QString&) { return false; };
    m_copyFailed = !m_recorder.copyRecoveryText(copy);
    // m_copyFailed belongs to the view and the recorder does not announce it, so the rebuild is
    // requested here. It is posted because this runs inside the button's click.
    scheduleRebuild();
}

void RecordingPanelView::addFailureMessage(const Look& l)
{
    // rebuild calls this only when speechFailure is set, so the optional may be dereferenced.
    const QString message = *l.speechFailure;
    // Messages may contain line breaks for the layout; accessible names get spaces instead.
    const QString oneLine = QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '));
    auto* icon = new SymbolButton(
        { l.microphoneMessage ? QStringLiteral("mic.slash.fill") : QStringLiteral("exclamationmark.triangle.fill"), 13,
            QColor(255, 149, 0) },
        message, l.vertical ? oneLine : QString());
    // A button class is reused for its drawing only, so mouse events pass through it.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setFixedSize(16, 24);
    m_stack->addWidget(icon, 0, Qt::AlignCenter);
    if (!l.vertical) {
        auto* text = whiteLabel(message, panelFont(11, QFont::Medium));
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        text->setToolTip(message);
        text->setAccessibleName(oneLine);
        m_stack->addWidget(text, 1, Qt::AlignVCenter);
    }
    const auto& microphones = PanelGeometry::microphoneMessages();
    // The last microphone message is a special case: it leads to the sound settings, while the
    // others offer a menu to pick another microphone. Failures that are not about the microphone
    // get neither.
    if (l.microphoneMessage && message != microphones.back()) {
        auto* chip = new MicrophoneQuickMenu(m_recorder.audioInput(), MicrophoneQuickMenu::Style::chip, l.vertical,
            [this] { m_recorder.setSpeechFailure(std::nullopt); });
        m_stack->addWidget(chip, 0, Qt::AlignCenter);
    } else if (message == microphones.back()) {
        auto* gear = new SymbolButton({ QStringLiteral("gearshape"), 12, Qt::white, whiteAt(0.14) },
            QStringLiteral("Open sound settings"), QStringLiteral("Open sound settings"));
        connect(gear, &QAbstractButton::clicked, this, &RecordingPanelView::openSoundSettings);
        m_stack->addWidget(gear, 0, Qt::AlignCenter);
    }
    addDismiss(l.microphoneMessage ? QStringLiteral("Dismiss microphone message")
                                   : QStringLiteral("Dismiss speech engine message"),
        [this] { m_recorder.setSpeechFailure(std::nullopt); });
}

// Tries GNOME's settings at the sound page first, then pavucontrol. With neither installed nothing
// opens. The program is started detached, so it does not end with this application.
void RecordingPanelView::openSoundSettings()
{
    const QString control = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    if (!control.isEmpty()) {
        QProcess::startDetached(control, { QStringLiteral("sound") });
        return;
    }
    const QString pavucontrol = QStandardPaths::findExecutable(QStringLiteral("pavucontrol"));
    if (!pavucontrol.isEmpty())
        QProcess::startDetached(pavucontrol, {});
}

void RecordingPanelView::addWordsSaved(const Look& l)
{
    QLabel* summary = nullptr;
    if (l.vertical) {
        // The narrow column has room for a check mark above the number alone: three saved words
        // read ✓ and below it 3. The full sentence is in the tooltip.
        summary = whiteLabel(QStringLiteral("✓\n%1").arg(m_recorder.savedRecap().size()), panelFont(11, QFont::DemiBold));
        summary->setAlignment(Qt::AlignCenter);
        summary->setMaximumWidth(24);
    } else {
        summary = whiteLabel(QStringLiteral("✓ ") + m_recorder.dictionarySaveShortMessage(),
            panelFont(11, QFont::DemiBold));
        summary->setWordWrap(true);
        summary->setMaximumWidth(132);
        summary->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    summary->setToolTip(m_recorder.dictionarySaveMessage());
    summary->setAccessibleName(m_recorder.dictionarySaveMessage());
    m_stack->addWidget(summary, 0, Qt::AlignCenter);
    addOpenButton();
}

void RecordingPanelView::setIdleLook(bool idle)
{
    // The controller calls this each time it shows the panel, so an unchanged value must cost
    // nothing. A change rebuilds directly rather than posted, because the window is placed and
    // raised right after.
    if (std::exchange(m_idleLook, idle) != idle)
        rebuild();
}

void RecordingPanelView::addStatus(const Look& l)
{
    const QString& state = l.state;
    QLabel* status = nullptr;
    // Empty without a saved word or in a state that is not about one; the status is then shown in
    // another form.
    const auto chip = m_recorder.savedWord() ? RecordingPanelTexts::savedWordChip(state, *m_recorder.savedWord())
                                             : std::nullopt;
    if (l.savedWord && !l.vertical && chip) {
        // The word is escaped because the label is rich text: a<b would otherwise be read as
        // markup. Both values are filled in by one arg call, so a %1 inside the word is left
        // alone.
        status = whiteLabel(QStringLiteral("<span style='color:%1'>✦</span> %2")
                                .arg(blue.name(), chip->toHtmlEscaped()),
            panelFont(11, QFont::DemiBold));
        status->setMaximumWidth(88);
        status->setToolTip(RecordingPanelTexts::quotedSavedWordSentence(state, *m_recorder.savedWord()));
        status->setAccessibleName(RecordingPanelTexts::savedWordSentence(state, *m_recorder.savedWord()));
    } else if (l.vertical) {
        // At most 24 pixels wide, so the state shrinks to a glyph or to "Saved" in a smaller font;
        // the full text stays in the tooltip and the accessible name.
        const bool saved = state == kWordSaved || state == kAlreadySaved;
        const QString glyph = saved ? QStringLiteral("Saved")
                                    : (state == kInserted ? QStringLiteral("✓") : QStringLiteral("C"));
        status = whiteLabel(glyph, panelFont(saved ? 8 : 11, QFont::Medium));
        status->setAlignment(Qt::AlignCenter);
        status->setMaximumWidth(24);
        status->setToolTip(state);
        status->setAccessibleName(state);
    } else {
        const QString label = RecordingPanelTexts::compactStatus(state).toHtmlEscaped();
        const QString check = state == kInserted
            ? QStringLiteral("<span style='color:%1; font-weight:700'>✓</span>&nbsp;").arg(blue.name())
            : QString();
        status = whiteLabel(check + label, panelFont(12, QFont::DemiBold));
        // Set explicitly, because without the check mark the text may hold no tags, and automatic
        // detection could then show escapes such as &amp; literally.
        status->setTextFormat(Qt::RichText);
        status->setWordWrap(true);
        status->setMaximumWidth(124);
        status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        status->setToolTip(state);
        status->setAccessibleName(state);
    }
    m_stack->addWidget(status, 0, Qt::AlignCenter);
    addOpenButton();
}

void RecordingPanelView::addOpenButton()
{
    auto* open = new SymbolButton({ QStringLiteral("arrow.up.right.square"), 12, Qt::white },
        QStringLiteral("Open Cantomelle"), QStringLiteral("Open Cantomelle"));
    connect(open, &QAbstractButton::clicked, this, [this] {
        // Looked up at the moment of the click; without a callback the button does nothing.
        if (m_options.openApplication)
            m_options.openApplication();
    });
    m_stack->addWidget(open, 0, Qt::AlignCenter);
}

void RecordingPanelView::addDismiss(const QString& accessibleLabel, std::function<void()> action)
{
    auto* dismiss = new SymbolButton({ QStringLiteral("xmark"), 12, Qt::white }, QStringLiteral("Dismiss"),
        accessibleLabel);
    // The view is the connection's context, so the action cannot run after the view is gone.
    connect(dismiss, &QAbstractButton::clicked, this, std::move(action));
    m_stack->addWidget(dismiss, 0, Qt::AlignCenter);
}

void RecordingPanelView::updateAnimation(const Look& l)
{
    // Kept as a member because frameTick and borderOpacity run between rebuilds, when no Look is
    // at hand.
    m_savedWordPulse = l.savedWord;
    const bool bordered = l.recording || l.savedWord;
    const bool animate = m_options.animateRecordingBorder && bordered;
    if (animate) {
        const int interval = reduceMotion() ? reducedFrameIntervalMs : frameIntervalMs;
        // A timer already running at the right interval is left alone; restarting it on each
        // rebuild would keep putting off the next tick.
        if (!m_frameTimer.isActive() || m_frameTimer.interval() != interval)
            m_frameTimer.start(interval);
    } else {
        m_frameTimer.stop();
    }
    // Opacity 0 removes the border when there is neither a recording nor a saved word.
    m_capsule->setBorder(bordered ? borderOpacity() : 0, l.savedWord ? 8 : 5);
}

// Without animation or with reduced motion the border stays at 0.8. Otherwise it swings between
// 0.55 and 1: a sine of -1 gives 0.55, 0 gives 0.775 and 1 gives 1. A full swing takes 2 / k on
// the clock, so 2 for a recording and 0.8 for the faster saved-word pulse.
qreal RecordingPanelView::borderOpacity() const
{
    if (!m_options.animateRecordingBorder || reduceMotion())
        return 0.8;
    const qreal k = m_savedWordPulse ? 2.5 : 1;
    return 0.55 + 0.45 * (0.5 + 0.5 * std::sin(std::numbers::pi * k * clock().date()));
}

void RecordingPanelView::frameTick()
{
    // The waveform exists only while recording; during a saved-word pulse a tick redraws the
    // border alone.
    if (m_waveform) {
        // The timer's interval is in milliseconds and is passed on in seconds, so 50 becomes 0.05.
        m_recorder.capturePerformance().recordDisplay(m_frameTimer.interval() / 1000.0, systemUptime());
        m_waveform->setWaveform({ m_recorder.audioMeter().levels(), reduceMotion() });
    }
    // No check for a border is needed, as updateAnimation stops the timer whenever there is none.
    m_capsule->setBorder(borderOpacity(), m_savedWordPulse ? 8 : 5);
}

} // namespace cantomelle
