#pragma once

#include <QString>

#include <optional>

namespace cantomelle {

// Why a language-model call failed, told by what identifies the failure: the error's type
// and its case or numeric code. Text descriptions never identify a failure.
struct LanguageModelError {
    // The error's own type, unqualified ("GenerationError").
    QString typeName;
    // Set when the error is a case of an error enumeration.
    std::optional<QString> caseName;
    // The case carries a value of its own.
    bool caseCarriesValue = false;
    // The type gives its errors a text description of its own.
    bool typeDescribesItself = false;
    // The numeric code of an error that is no enumeration case.
    qint64 code = 0;

    static LanguageModelError enumerationCase(
        QString typeName, QString caseName, bool carriesValue, bool describesItself = false);
    static LanguageModelError coded(QString typeName, qint64 code);

    // The model's assets are not on this device.
    static LanguageModelError assetsUnavailable();

    bool operator==(const LanguageModelError&) const = default;
};

} // namespace cantomelle
