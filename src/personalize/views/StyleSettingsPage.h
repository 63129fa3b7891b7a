#pragma once

#include "personalize/views/AppStyleTable.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cantomelle {

class NotificationCenter;
class StyleChoiceGrid;
class StyleExample;
class UserDefaults;
class WritingPreferenceModel;

// The Style page, "Shape the finished text": the style for the next dictations, what it
// does with a fixed example, the per-application table while Automatic is chosen, and the
// take-back and social-emoji options. Every change goes through the window's writing
// preference model, which the page reloads when it is shown, when the application becomes
// active and when any part of the application announces a changed writing preference.
class StyleSettingsPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 1080;
    static constexpr int blockWidth = 740;
    static inline const QColor accent = QColor::fromRgbF(0.47f, 0.73f, 0.95f);
    static inline const QColor edge = QColor::fromRgbF(0.16f, 0.16f, 0.18f);
    static inline const QColor secondary = QColor::fromRgbF(0.64f, 0.67f, 0.71f);

    StyleSettingsPage(WritingPreferenceModel& model, UserDefaults& defaults, NotificationCenter& notifications,
        AppStyleTable::AppNames appNames = {}, QWidget* parent = nullptr);

    StyleChoiceGrid& choices() const { return *m_grid; }
    QLabel& descriptionTitle() const { return *m_descriptionTitle; }
    QLabel& description() const { return *m_description; }
    QWidget& message() const { return *m_messageRow; }
    QPushButton& refreshButton() const { return *m_refresh; }
    AppStyleTable& appStyles() const { return *m_appStyles; }
    QWidget& exampleBlock() const { return *m_exampleBlock; }
    StyleExample& example() const { return *m_example; }
    QCheckBox& takeBacks() const { return *m_takeBacks; }
    QCheckBox& socialEmojis() const { return *m_socialEmojis; }
    QLabel& emojiPreview() const { return *m_emojiPreview; }
    const QStringList& favoriteEmojiPreview() const { return m_favoriteEmoji; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeColumn();
    QWidget* makeHeading(QWidget* parent);
    QWidget* makeMessage(QWidget* parent);
    QWidget* makeDescription(QWidget* parent);
    QWidget* makeOptions(QWidget* parent);
    QWidget* makeExample(QWidget* parent);
    QWidget* makeFooter(QWidget* parent);
    void refreshEmojiPreview();
    void showModel();

    WritingPreferenceModel& m_model;
    UserDefaults& m_defaults;
    AppStyleTable::AppNames m_appNames;
    StyleChoiceGrid* m_grid = nullptr;
    QWidget* m_messageRow = nullptr;
    QLabel* m_messageText = nullptr;
    QPushButton* m_refresh = nullptr;
    QLabel* m_descriptionIcon = nullptr;
    QLabel* m_descriptionTitle = nullptr;
    QLabel* m_description = nullptr;
    AppStyleTable* m_appStyles = nullptr;
    QCheckBox* m_takeBacks = nullptr;
    QCheckBox* m_socialEmojis = nullptr;
    QLabel* m_emojiPreview = nullptr;
    QWidget* m_exampleBlock = nullptr;
    QLabel* m_exampleCaption = nullptr;
    StyleExample* m_example = nullptr;
    QStringList m_favoriteEmoji;
};

} // namespace cantomelle
