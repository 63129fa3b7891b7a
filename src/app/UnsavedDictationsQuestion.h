#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;

namespace cantomelle {

// Asked before quitting when dictations could not be saved: they would be lost. "Copy" puts
// their texts on the clipboard and leaves the question open; Cancel is the default and
// Escape's answer, so neither Return nor Escape loses anything.
class UnsavedDictationsQuestion final : public QDialog {
    Q_OBJECT

public:
    static inline const QString title = QStringLiteral("Quit Cantomelle?");
    static inline const QString copyButton = QStringLiteral("Copy");
    static inline const QString quitButton = QStringLiteral("Quit Anyway");
    static inline const QString cancelButton = QStringLiteral("Cancel");
    static inline const QString copyAdvice = QStringLiteral("Copy them to keep them somewhere else before you quit.");
    static inline const QString copiedNote = QStringLiteral("Copied. Paste them somewhere safe before you quit.");
    static inline const QString copyFailedNote = QStringLiteral("Couldn’t copy them. Try again.");
    // "1 dictation couldn’t be saved …", "3 dictations couldn’t be saved …".
    static QString message(qsizetype count);

    UnsavedDictationsQuestion(QStringList texts, std::function<bool(const QString&)> copy, std::function<void()> quit,
        QWidget* parent = nullptr);

private:
    void copyTexts();

    QStringList m_texts;
    std::function<bool(const QString&)> m_copy;
    QLabel* m_note = nullptr;
};

} // namespace cantomelle
