#pragma once

#include <QWidget>

namespace cantomelle {

// The ready screen's four controls in the first arrangement that fits the width: one row at
// its natural width; two rows (the mode, a gap, "Record note" and "Import recording…"; then
// the microphone); or three (the mode, a gap and "Record note"; the microphone; the import).
class NoteReadyControls final : public QWidget {
    Q_OBJECT

public:
    enum class Arrangement { oneRow, twoRows, threeRows };

    static constexpr int rowSpacing = 18;
    static constexpr int lineSpacing = 10;
    static constexpr int leastGap = 12;
    static constexpr int buttonSpacing = 8;

    // `microphone` may be null: the rows go without it.
    NoteReadyControls(QWidget* mode, QWidget* microphone, QWidget* record, QWidget* import, QWidget* parent = nullptr);

    static Arrangement arrangementFor(int width, QSize mode, QSize microphone, QSize record, QSize import);
    Arrangement arrangement() const { return arrangementFor(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Arrangement arrangementFor(int width) const;
    // Places the controls for `width` and gives the height they take.
    int place(int width, bool apply) const;

    QWidget* m_mode;
    QWidget* m_microphone;
    QWidget* m_record;
    QWidget* m_import;
};

} // namespace cantomelle
