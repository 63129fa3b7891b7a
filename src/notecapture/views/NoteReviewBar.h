#pragma once

#include <QWidget>

class QPushButton;

namespace cantomelle {

// Under a note waiting for review: "Local transcript · review, then save", "Copy transcript"
// and "Discard…".
class NoteReviewBar final : public QWidget {
    Q_OBJECT

public:
    explicit NoteReviewBar(QWidget* parent = nullptr);

    QPushButton& copyButton() const { return *m_copy; }
    QPushButton& discardButton() const { return *m_discard; }

Q_SIGNALS:
    void copyRequested();
    void discardRequested();

private:
    QPushButton* m_copy = nullptr;
    QPushButton* m_discard = nullptr;
};

} // namespace cantomelle
