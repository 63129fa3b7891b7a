#pragma once

#include "notecapture/NoteCaptureDriving.h"
#include "notecapture/NoteSource.h"

#include <QWidget>

class QLabel;

namespace cantomelle {

class ElidedLabel;
class NoteLevelBar;

// One recorded source: its symbol, its name, its state in a word and its level bar, read out
// as one sentence.
class NoteSourceRow final : public QWidget {
    Q_OBJECT

public:
    explicit NoteSourceRow(NoteSource source, QWidget* parent = nullptr);

    NoteSource source() const { return m_source; }
    void setReading(const NoteSourceReading& reading);

    const ElidedLabel& label() const { return *m_label; }
    const QLabel& statusWord() const { return *m_word; }
    const NoteLevelBar& levelBar() const { return *m_bar; }

private:
    NoteSource m_source;
    ElidedLabel* m_label = nullptr;
    QLabel* m_word = nullptr;
    NoteLevelBar* m_bar = nullptr;
};

} // namespace cantomelle
