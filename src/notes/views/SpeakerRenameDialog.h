#pragma once

#include <QDialog>

#include <functional>
#include <vector>

class QLineEdit;

namespace cantomelle {

class PrimaryButton;

// The sheet that renames one speaker throughout a note: a name field, the names of this
// meeting to pick with one click, Cancel and Rename. Window-modal; deletes itself when closed.
class SpeakerRenameDialog final : public QDialog {
    Q_OBJECT

public:
    SpeakerRenameDialog(const QString& current, const std::vector<QString>& offered,
                        std::function<void(const QString& name)> rename, QWidget* parent);

    QLineEdit& nameField() const { return *m_name; }
    PrimaryButton& renameButton() const { return *m_rename; }
    // Rename and Return: the typed name cleaned to one line, unless it is empty or unchanged.
    void commit();

private:
    QString cleanedName() const;

    QString m_current;
    std::function<void(const QString&)> m_renameTo;
    QLineEdit* m_name;
    PrimaryButton* m_rename;
};

} // namespace cantomelle
