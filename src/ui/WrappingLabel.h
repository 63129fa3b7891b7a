#pragma once

#include <QLabel>
#include <QString>
#include <QVarLengthArray>

namespace cantomelle {

// A word-wrapping label that remembers the heights it measured. QLabel shapes its whole text
// again for every height-for-width question, and a layout pass asks each label several times,
// so a page full of wrapped text re-shaped all of it whenever anything on it changed.
class WrappingLabel : public QLabel {
public:
    explicit WrappingLabel(QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // What a measured height depends on besides the width.
    struct Basis {
        QString text;
        int margin = 0;
        int indent = 0;
        Qt::Alignment alignment;
        Qt::TextFormat format = Qt::AutoText;
        bool wraps = true;
        bool operator==(const Basis&) const = default;
    };
    struct Height {
        int width = 0;
        int height = 0;
    };

    Basis basis() const;

    mutable Basis m_basis;
    mutable QVarLengthArray<Height, 4> m_heights;
};

} // namespace cantomelle
