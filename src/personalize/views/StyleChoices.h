#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace cantomelle {

// The writing styles the Style page offers, by identifier: "automatic" and the six cleanup
// styles' raw values, with their labels, descriptions and fixed examples.
namespace StyleChoices {

inline const QString automatic = QStringLiteral("automatic");

// In the order the page shows them.
const QStringList& identifiers();
// "automatic" or a cleanup style's raw value.
bool isKnown(const QString& identifier);
// "Unknown style" for anything else.
QString label(const QString& identifier);
// The title over the description: the label when known, else "Choose a style".
QString title(const QString& identifier);
QString description(const QString& identifier);

struct Example {
    QString recognized;
    QString written;
};
// None for an unknown selection; "automatic" shows the light cleanup example.
std::optional<Example> example(const QString& identifier);
QString exampleCaption(const QString& identifier);

} // namespace StyleChoices

} // namespace cantomelle
