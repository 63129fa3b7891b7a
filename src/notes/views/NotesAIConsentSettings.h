#pragma once

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace cantomelle {

class NotesAIConsentModel;

// The standing notes AI switch of Settings, over a consent model of its own: read when shown
// while signed in, written when switched, and a row for a change that did not get through.
class NotesAIConsentSettings final : public QWidget {
    Q_OBJECT

public:
    NotesAIConsentSettings(std::shared_ptr<NotesAIConsentModel> model, bool signedIn, QWidget* parent = nullptr);

    // Reads the consent again when it became signed in.
    void setSignedIn(bool signedIn);
    const std::shared_ptr<NotesAIConsentModel>& model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void retry();

    std::shared_ptr<NotesAIConsentModel> m_model;
    bool m_signedIn;
    bool m_readOnShow = true;
    QCheckBox* m_switch = nullptr;
    QLabel* m_caption = nullptr;
    QWidget* m_status = nullptr;
    QLabel* m_statusText = nullptr;
};

} // namespace cantomelle
