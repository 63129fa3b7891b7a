// A small window with a line edit, a password field and a text edit, for tests and the
// insertion benchmark to type into from outside. It prints "ready" once its line edit has
// the focus, and answers commands on standard input:
//   focus line|password|text   gives that field the focus, then prints "focused <name>"
//   set <text>                 puts <text> into the focused field, caret at the end
//   fill <n>                   puts <n> UTF-16 units of words into the focused field, caret at the end
//   copy <text>                puts <text> on the clipboard, as another application
//   hang <ms>                  prints "armed"; the next accessibility request that reaches
//                              the window prints "asked" and is answered <ms> later, as by an
//                              application that stopped responding; then it prints "awake"
//   slow <ms> <n>              prints "armed"; the next <n> accessibility requests are each
//                              answered <ms> late, as by a slow but answering application
//   window                     opens a second window with a line edit of its own and gives that
//                              the focus, then prints "opened"
//   close                      closes the second window, then prints "closed"
//   activate                   activates the first window again, then prints "activated"
//   readonly on|off            makes the line edit read-only or editable, then prints "readonly"
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <utility>
#include <unistd.h>

namespace {

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Holds accessibility requests: the bridge's calls arrive as queued calls to the D-Bus
// object that serves them, on this thread.
class LateAnswers final : public QObject {
public:
    // The next request, told on standard output.
    void hang(unsigned long milliseconds) { arm(milliseconds, 1, true); }
    // The next `requests` ones, silently.
    void slow(unsigned long milliseconds, int requests) { arm(milliseconds, requests, false); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (m_requests > 0 && event->type() == QEvent::MetaCall && receiver->inherits("QDBusVirtualObject")) {
            --m_requests;
            if (m_tell)
                say("asked");
            QThread::msleep(m_hold);
            if (m_tell)
                say("awake");
        }
        return false;
    }

private:
    void arm(unsigned long milliseconds, int requests, bool tell)
    {
        m_hold = milliseconds;
        m_requests = requests;
        m_tell = tell;
    }

    unsigned long m_hold = 0;
    int m_requests = 0;
    bool m_tell = false;
};

// Says `line` once `window` is active with `field` focused, activating it until it is.
void sayWhenFocused(QWidget* window, QWidget* field, const QByteArray& line)
{
    auto* poll = new QTimer(window);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, window, [window, field, poll, line] {
        if (window->isActiveWindow() && field->hasFocus()) {
            poll->deleteLater();
            say(line);
        } else {
            window->activateWindow();
            field->setFocus();
        }
    });
    poll->start();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Cantomelle test window"));
    auto* layout = new QVBoxLayout(&window);
    auto* line = new QLineEdit;
    line->setObjectName(QStringLiteral("line"));
    auto* password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    auto* text = new QTextEdit;
    layout->addWidget(line);
    layout->addWidget(password);
    layout->addWidget(text);
    window.resize(480, 320);
    window.show();
    window.activateWindow();
    line->setFocus();
    QWidget* lastFocused = line;

    sayWhenFocused(&window, line, "ready");

    std::unique_ptr<QWidget> second;

    // Into the focused field, caret at the end; answers "set".
    const auto setFocusedText = [&](const QString& words) {
        if (line->hasFocus()) {
            line->setText(words);
        } else if (text->hasFocus()) {
            text->setPlainText(words);
            text->moveCursor(QTextCursor::End);
        }
        QTimer::singleShot(50, [] { say("set"); });
    };

    LateAnswers lateAnswers;
    app.installEventFilter(&lateAnswers);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        if (!std::fgets(buffer, sizeof buffer, stdin)) {
            app.quit();
            return;
        }
        const QString command = QString::fromUtf8(buffer).chopped(1);
        if (command.startsWith(QLatin1String("focus "))) {
            const QString name = command.mid(6);
            QWidget* target = name == QLatin1String("password") ? static_cast<QWidget*>(password)
                : name == QLatin1String("text")                 ? static_cast<QWidget*>(text)
                                                                : static_cast<QWidget*>(line);
            target->setFocus();
            lastFocused = target;
            QTimer::singleShot(50, [name] { say("focused " + name.toUtf8()); });
        } else if (command.startsWith(QLatin1String("set "))) {
            setFocusedText(command.mid(4));
        } else if (command.startsWith(QLatin1String("fill "))) {
            const int units = command.mid(5).toInt();
            setFocusedText(QStringLiteral("some words to read back ").repeated(units / 24 + 1).left(units));
        } else if (command.startsWith(QLatin1String("copy "))) {
            QGuiApplication::clipboard()->setText(command.mid(5));
            say("copied");
        } else if (command.startsWith(QLatin1String("hang "))) {
            lateAnswers.hang(command.mid(5).toULong());
            say("armed");
        } else if (command.startsWith(QLatin1String("slow "))) {
            const QStringList words = command.mid(5).split(QLatin1Char(' '));
            lateAnswers.slow(words.value(0).toULong(), words.value(1).toInt());
            say("armed");
        } else if (command == QLatin1String("window")) {
            second = std::make_unique<QWidget>();
            second->setWindowTitle(QStringLiteral("Cantomelle second test window"));
            auto* secondLine = new QLineEdit(second.get());
            secondLine->setObjectName(QStringLiteral("second"));
            second->resize(320, 80);
            second->show();
            sayWhenFocused(second.get(), secondLine, "opened");
        } else if (command == QLatin1String("close")) {
            second.reset();
            QTimer::singleShot(50, [] { say("closed"); });
        } else if (command == QLatin1String("activate")) {
            sayWhenFocused(&window, lastFocused, "activated");
        } else if (command.startsWith(QLatin1String("readonly "))) {
            line->setReadOnly(command.mid(9) == QLatin1String("on"));
            say("readonly");
        }
    });
    return app.exec();
}
