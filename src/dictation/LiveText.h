#pragma once

#include <QObject>
#include <QString>

namespace cantomelle {

// The live preview text of the running dictation, one for the whole application: the
// recorder writes it, the recording panel and the live-text line show it. Main thread.
class LiveText final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const QString& text() const { return m_text; }
    // Publishes only a text that differs from the current one.
    void setText(const QString& text);

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    QString m_text;
};

} // namespace cantomelle
