#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace cantomelle {

class CorrectionLearningControl;
class PersonalizeLibrary;

// The left column of the Dictionary and Snippets pages: heading, the two-field form, the
// primary button with "Cancel" and "Saved", and on the Dictionary page the learning and
// near-miss switches with their notes.
class LibraryEditorColumn final : public QWidget {
    Q_OBJECT

public:
    static constexpr int wideWidth = 390;

    LibraryEditorColumn(PersonalizeLibrary& library, QWidget* parent = nullptr);

    QLineEdit& firstField() const { return *m_first; }
    // The written form (Dictionary) or nullptr.
    QLineEdit* secondLine() const { return m_secondLine; }
    // The expansion (Snippets) or nullptr.
    QPlainTextEdit* expansion() const { return m_expansion; }
    QPushButton& primaryButton() const { return *m_primary; }
    QPushButton& cancelButton() const { return *m_cancel; }
    QWidget& savedBadge() const { return *m_saved; }
    CorrectionLearningControl* learningControl() const { return m_learning; }
    QCheckBox* nearMatchToggle() const { return m_nearMatch; }
    QLabel* learningError() const { return m_learningError; }

private:
    QWidget* makeHeading();
    QWidget* makeForm();
    QWidget* makeButtons();
    QWidget* makeLearning();
    void showDraft();
    void refresh();

    PersonalizeLibrary& m_library;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_secondLine = nullptr;
    QPlainTextEdit* m_expansion = nullptr;
    QPushButton* m_primary = nullptr;
    QPushButton* m_cancel = nullptr;
    QWidget* m_saved = nullptr;
    CorrectionLearningControl* m_learning = nullptr;
    QCheckBox* m_nearMatch = nullptr;
    QLabel* m_learningError = nullptr;
};

} // namespace cantomelle
