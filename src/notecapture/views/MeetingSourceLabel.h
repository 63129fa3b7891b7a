#pragma once

#include <QLabel>
#include <QPointer>

namespace cantomelle {

class MeetingSourceSelection;

// Which application's sound a both-sides note records: "App audio · " and the selection's
// label. Each time it appears it asks again who plays sound.
class MeetingSourceLabel final : public QLabel {
    Q_OBJECT

public:
    explicit MeetingSourceLabel(MeetingSourceSelection& meeting, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void describe();

    QPointer<MeetingSourceSelection> m_meeting;
};

} // namespace cantomelle
