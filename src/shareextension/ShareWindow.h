#pragma once

#include "runtime/CancelToken.h"
#include "shareinbox/ShareInbox.h"

#include <QDialog>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace cantomelle {

class ApplicationOpener;
struct SharedRecording;

// The helper's one window: it stores the first recording among the shared files in the inbox,
// opens the application with its link and ends; each failure shows here with an OK button.
class ShareWindow final : public QDialog {
    Q_OBJECT

public:
    struct Request {
        QStringList files;
        std::function<std::optional<ShareInbox>()> inbox;
        ApplicationOpener* opener = nullptr;
    };

    static inline const QString openingText = QStringLiteral("Opening in Cantomelle…");
    static inline const QString noFolderText
        = QStringLiteral("Cantomelle can’t reach its folder. Reinstall Cantomelle, then try again.");
    static inline const QString notARecordingText
        = QStringLiteral("Cantomelle can transcribe audio and video recordings. This isn’t one.");
    static inline const QString unreadableText
        = QStringLiteral("Cantomelle couldn’t read that recording. Try Import recording in Cantomelle’s Notes.");
    static inline const QString notOpenedText
        = QStringLiteral("Cantomelle didn’t open. Open Cantomelle, then share the recording again.");

    explicit ShareWindow(Request request, QWidget* parent = nullptr);
    ~ShareWindow() override;

    QLabel* message() const { return m_message; }
    QPushButton* closeButton() const { return m_close; }

Q_SIGNALS:
    // The helper's exit status: 0 once the application took the recording, 1 otherwise.
    void finished(int status);

protected:
    void showEvent(QShowEvent* event) override;
    // Escape and closing the window both end here.
    void reject() override;

private:
    void beginImport();
    static QCoro::Task<void> store(QPointer<ShareWindow> self, ShareInbox inbox, QStringList files, CancelToken cancel);
    void finishStore(const ShareInbox& inbox, const SharedRecording& stored);
    void finishOpen(bool opened);
    void fail(const QString& text);
    void end(int status);
    void windowClosed();

    Request m_request;
    QLabel* m_message;
    QPushButton* m_close;
    bool m_started = false;
    bool m_working = false;
    bool m_closed = false;
    bool m_ended = false;
    CancelToken m_cancel;
};

} // namespace cantomelle
