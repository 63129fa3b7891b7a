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
#include <utility>
#include <unistd.h>

namespace {

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Holds the next accessibility request: the bridge's calls arrive as queued calls to the
// D-Bus object that serves them, on this thread.
class LateAnswers final : public QObject {
public:
    void arm(unsigned long milliseconds) { m_hold = milliseconds; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (m_hold && event->type() == QEvent::MetaCall && receiver->inherits("QDBusVirtualObject")) {
            const unsigned long hold = std::exchange(m_hold, 0);
            say("asked");
            QThread::msleep(hold);
            say("awake");
        }
        return false;
    }

private:
    unsigned long m_hold = 0;
};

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

    QTimer readiness;
    readiness.setInterval(10);
    QObject::connect(&readiness, &QTimer::timeout, [&] {
        if (window.isActiveWindow() && line->hasFocus()) {
            readiness.stop();
            say("ready");
        } else {
            window.activateWindow();
        }
    });
    readiness.start();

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
            lateAnswers.arm(command.mid(5).toULong());
            say("armed");
        }
    });
    return app.exec();
}
