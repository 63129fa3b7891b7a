#pragma once

#include <QLocale>
#include <QString>

namespace cantomelle {

// Text folded by the locale's case rules with accents and other marks dropped, so that a
// plain substring test of folded texts finds "cafe" in "CAFÉ" and, in Turkish, "i" in "İ".
// Searches fold the query once and keep the folded texts they search. Any thread.
class LocaleFold {
public:
    explicit LocaleFold(QLocale locale = QLocale());

    QString operator()(const QString& text) const;

private:
    QLocale m_locale;
};

} // namespace cantomelle
