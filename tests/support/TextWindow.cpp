// A small window with a line edit, a password field and a text edit, for tests and the
// insertion benchmark to type into from outside. It prints "ready" once its line edit has
// the focus, and answers commands on standard input:
//   focus line|password|text   gives that field the focus, then prints "focused <name>"
//   set <text>                 puts <text> into the focused field, caret at the end
//   fill <n>                   puts <n> UTF-16 units of words into the focused field, caret at the end
//   copy <text>                puts <text> on the clipboard, as another application
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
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
        }
    });
    return app.exec();
}
