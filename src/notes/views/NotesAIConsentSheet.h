#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace cantomelle {

class NotesAIConsentModel;
class PrimaryButton;

// Asks for consent to send a note's text to Claude when a summary or question needs it. A
// window-modal sheet: "Allow" gives consent and lets the refused work run again, "Not now"
// (Escape) drops the request; it cannot be closed while the consent is being written.
class NotesAIConsentSheet final : public QDialog {
    Q_OBJECT

public:
    NotesAIConsentSheet(std::shared_ptr<NotesAIConsentModel> model, QWidget* parent = nullptr);

    static QStringList rowTexts();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    bool updating() const;

    std::shared_ptr<NotesAIConsentModel> m_model;
    QLabel* m_error = nullptr;
    PrimaryButton* m_allow = nullptr;
    QPushButton* m_notNow = nullptr;
};

} // namespace cantomelle
