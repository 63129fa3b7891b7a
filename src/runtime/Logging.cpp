/*
 * Provides the program's Qt logging categories, each built on the first call of its function and
 * kept in a static, so the returned references stay valid. Names join the bundle identifier and a
 * suffix.
 */
#include "runtime/Logging.h"

#include "runtime/BundleInfo.h"

namespace cantomelle {

namespace {

// `name` must stay declared before `category`: members are initialised in that order, and the
// category is given a pointer into the name's bytes.
struct Category {
    explicit Category(const char* suffix, bool verbose = true)
        : name((BundleInfo::bundleIdentifier() + QLatin1Char('.') + QLatin1String(suffix)).toUtf8()),
          category(name.constData())
    {
        // Only debug and info are switched; warnings and critical messages keep Qt's setting.
        category.setEnabled(QtDebugMsg, verbose);
        category.setEnabled(QtInfoMsg, verbose);
    }
    QByteArray name; // the category keeps a pointer to it
    QLoggingCategory category;
};

Category& inputDiagnostic()
{
    static Category c("input-diagnostic.bounded", false);
    return c;
}

} // namespace

const QLoggingCategory& lcRecognition()
{
    static Category c("recognition");
    return c.category;
}

const QLoggingCategory& lcNotes()
{
    static Category c("notes");
    return c.category;
}

const QLoggingCategory& lcUpdates()
{
    static Category c("updates");
    return c.category;
}

const QLoggingCategory& lcNet()
{
    static Category c("net");
    return c.category;
}

const QLoggingCategory& lcSync()
{
    static Category c("sync");
    return c.category;
}

const QLoggingCategory& lcInputDiagnostic()
{
    return inputDiagnostic().category;
}

void enableInputDiagnostics(bool enabled)
{
    // Goes through inputDiagnostic() because the public accessor returns a const category.
    inputDiagnostic().category.setEnabled(QtDebugMsg, enabled);
    inputDiagnostic().category.setEnabled(QtInfoMsg, enabled);
}

} // namespace cantomelle
