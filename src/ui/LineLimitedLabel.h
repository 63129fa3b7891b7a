#pragma once

#include <QWidget>

namespace cantomelle {

// Plain text wrapped at word boundaries into at most `lines` lines, the last one ending in an
// ellipsis when the text needs more; it is always as tall as the lines it shows, so no line
// is ever cut through. The accessible name and the tooltip carry the whole text.
class LineLimitedLabel final : public QWidget {
    Q_OBJECT

public:
    LineLimitedLabel(int lines, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // The lines drawn at `width`.
    QStringList shownLines(int width) const;

    // The height of the lines shown at `width`, one line at least.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();

    int m_lines;
    QString m_text;
};

} // namespace cantomelle
