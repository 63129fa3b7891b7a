#include "shareextension/ShareWindow.h"

#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"
#include "shareextension/ApplicationOpener.h"
#include "shareextension/SharedRecording.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace cantomelle {

namespace {

constexpr int windowWidth = 340;
constexpr int windowHeight = 104;
constexpr int margin = 20;
constexpr int buttonBottomMargin = 16;

} // namespace

ShareWindow::ShareWindow(Request request, QWidget* parent)
    : QDialog(parent), m_request(std::move(request)), m_message(new QLabel(openingText, this)),
      m_close(new QPushButton(QStringLiteral("OK"), this))
{
    setWindowTitle(QStringLiteral("Cantomelle"));
    setFixedSize(windowWidth, windowHeight);
    QFont font = m_message->font();
    font.setPixelSize(13);
    m_message->setFont(font);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setGeometry(margin, margin, windowWidth - 2 * margin, windowHeight - 2 * margin);
    // The default button: Return presses it, once it shows.
    m_close->setDefault(true);
    m_close->setAutoDefault(true);
    const QSize button = m_close->sizeHint();
    m_close->setGeometry(windowWidth - margin - button.width(), windowHeight - buttonBottomMargin - button.height(),
        button.width(), button.height());
    m_close->hide();
    connect(m_close, &QPushButton::clicked, this, [this] { end(1); });
}

ShareWindow::~ShareWindow()
{
    m_cancel.cancel();
}

void ShareWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (std::exchange(m_started, true))
        return;
    QTimer::singleShot(0, this, &ShareWindow::beginImport);
}

void ShareWindow::beginImport()
{
    if (m_ended)
        return;
    const std::optional<ShareInbox> inbox = m_request.inbox();
    if (!inbox) {
        fail(noFolderText);
        return;
    }
    m_working = true;
    spawnDetached([self = QPointer(this), inbox = *inbox, files = m_request.files, cancel = m_cancel] {
        return store(self, inbox, files, cancel);
    });
}

QCoro::Task<void> ShareWindow::store(QPointer<ShareWindow> self, ShareInbox inbox, QStringList files, CancelToken cancel)
{
    auto work = [inbox, files = std::move(files), now = clock().date(), cancel] {
        return storeFirstRecording(inbox, files, now, cancel);
    };
    QCoro::Task<SharedRecording> storing = runInBackground(std::move(work));
    const SharedRecording stored = co_await storing;
    if (self) {
        self->finishStore(inbox, stored);
    } else if (stored.outcome == SharedRecording::Outcome::stored) {
        // Nobody will hand it to the application.
        inbox.remove(stored.item);
    }
}

void ShareWindow::finishStore(const ShareInbox& inbox, const SharedRecording& stored)
{
    switch (stored.outcome) {
    case SharedRecording::Outcome::noRecording:
        m_working = false;
        fail(notARecordingText);
        return;
    case SharedRecording::Outcome::unreadable:
        m_working = false;
        fail(unreadableText);
        return;
    case SharedRecording::Outcome::stored:
        break;
    }
    if (m_closed) {
        // Closed while it was copied: nothing is handed over and nothing stays behind.
        inbox.remove(stored.item);
        m_working = false;
        end(1);
        return;
    }
    const QUuid item = stored.item;
    m_request.opener->open(ShareInbox::handoffURL(item), [self = QPointer(this), inbox, item](bool opened) {
        if (!opened)
            inbox.remove(item);
        if (self)
            self->finishOpen(opened);
    });
}

void ShareWindow::finishOpen(bool opened)
{
    m_working = false;
    if (opened) {
        end(0);
        return;
    }
    fail(notOpenedText);
}

void ShareWindow::fail(const QString& text)
{
    if (m_closed) {
        end(1);
        return;
    }
    m_message->setText(text);
    m_close->show();
}

void ShareWindow::end(int status)
{
    if (std::exchange(m_ended, true))
        return;
    hide();
    Q_EMIT finished(status);
}

void ShareWindow::reject()
{
    hide();
    windowClosed();
}

void ShareWindow::windowClosed()
{
    m_closed = true;
    // A copy under way stops; an open request under way is let answer, so that an item the
    // application did not take is removed.
    m_cancel.cancel();
    if (!m_working)
        end(1);
}

} // namespace cantomelle
