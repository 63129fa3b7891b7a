/*
 * Keeps a present text in one counted heap block, either whole or as a base text followed by the
 * steps that rebuild the value from it. The derivedFrom functions pick the form: the base itself
 * for an equal text, steps when TextDerivation::describe yields them, and the whole text
 * otherwise. Reads tell the forms apart by stepsSize alone, where zero means that the text field
 * is the value. Copies share the block, and the last one frees it.
 */
#include "runtime/OptionalStoredText.h"

#include "runtime/TextDerivation.h"

#include <QAtomicInt>

#include <cstring>
#include <new>

namespace cantomelle {

// One allocation: the count, the text (or the base its steps start from), then the steps.
struct OptionalStoredText::Held {
    QAtomicInt references { 1 };
    quint32 stepsSize = 0;
    StoredText text;

    QByteArrayView steps() const { return QByteArrayView(reinterpret_cast<const char*>(this + 1), stepsSize); }

    // The steps lie straight after the struct in the same allocation, so 12 bytes of steps take
    // sizeof(Held) + 12, and steps() finds them at this + 1. The caller owns the one reference the
    // block starts with.
    static Held* make(StoredText text, QByteArrayView steps = {})
    {
        void* memory = ::operator new(sizeof(Held) + size_t(steps.size()));
        Held* held = new (memory) Held;
        held->text = std::move(text);
        held->stepsSize = quint32(steps.size());
        if (!steps.isEmpty())
            std::memcpy(static_cast<char*>(memory) + sizeof(Held), steps.data(), size_t(steps.size()));
        return held;
    }

    static void release(Held* held)
    {
        // deref returns false when the count reaches zero. The destructor is called by hand
        // because the memory came from a raw operator new.
        if (held && !held->references.deref()) {
            held->~Held();
            ::operator delete(held);
        }
    }
};

OptionalStoredText::OptionalStoredText(StoredText text)
{
    // A present text is never null, as QByteArray("") is empty and not null.
    if (text.isNull())
        text = StoredText::fromUtf8(QByteArrayView("", 0));
    m_held = Held::make(std::move(text));
}

OptionalStoredText::OptionalStoredText(const OptionalStoredText& other) : m_held(other.m_held)
{
    if (m_held)
        m_held->references.ref();
}

OptionalStoredText& OptionalStoredText::operator=(const OptionalStoredText& other)
{
    // The copy takes its reference before the old block is let go, so self-assignment cannot free
    // the value.
    OptionalStoredText copy(other);
    std::swap(m_held, copy.m_held);
    return *this;
}

OptionalStoredText& OptionalStoredText::operator=(OptionalStoredText&& other) noexcept
{
    // The old value is not released here but passes to `other`.
    std::swap(m_held, other.m_held);
    return *this;
}

OptionalStoredText::~OptionalStoredText()
{
    Held::release(m_held);
}

OptionalStoredText OptionalStoredText::derivedFrom(const StoredText& base, const StoredText& text)
{
    if (text.sharesBytesWith(base) || text == base)
        return OptionalStoredText(base);
    if (text.isEmpty())
        return OptionalStoredText(text);
    TextDerivation::Steps steps;
    StoredText::Scratch baseScratch;
    StoredText::Scratch textScratch;
    if (!TextDerivation::describe(base.utf8(baseScratch), text.utf8(textScratch), steps))
        return OptionalStoredText(text);
    return OptionalStoredText(Held::make(base, QByteArrayView(steps.data(), steps.size())));
}

OptionalStoredText OptionalStoredText::derivedFromUtf8(const StoredText& base, QByteArrayView utf8)
{
    StoredText::Scratch baseScratch;
    const QByteArrayView baseBytes = base.utf8(baseScratch);
    if (utf8 == baseBytes)
        return OptionalStoredText(base);
    // No steps is how a text held as it is reads, never an empty derivation.
    if (utf8.isEmpty())
        return OptionalStoredText(StoredText());
    TextDerivation::Steps steps;
    // Steps rebuild the exact bytes, and operator* relies on those being well formed, so
    // ill-formed input has to be held whole, through fromUtf8.
    if (!utf8.isValidUtf8() || !TextDerivation::describe(baseBytes, utf8, steps))
        return OptionalStoredText(StoredText::fromUtf8(utf8));
    return OptionalStoredText(Held::make(base, QByteArrayView(steps.data(), steps.size())));
}

OptionalStoredText OptionalStoredText::derivedFrom(const StoredText& base, const std::optional<QString>& text)
{
    return text ? derivedFrom(base, StoredText(*text)) : OptionalStoredText();
}

StoredText OptionalStoredText::operator*() const
{
    if (m_held->stepsSize == 0)
        return m_held->text;
    Scratch scratch;
    return StoredText::fromWellFormedUtf8(utf8(scratch));
}

StoredText OptionalStoredText::value() const
{
    if (!has_value())
        throw std::bad_optional_access();
    return **this;
}

void OptionalStoredText::reset()
{
    Held::release(std::exchange(m_held, nullptr));
}

QByteArrayView OptionalStoredText::utf8(Scratch& scratch) const
{
    if (m_held->stepsSize == 0)
        return m_held->text.utf8(scratch);
    // The base gets its own scratch because the rebuild reads it while writing into the caller's.
    StoredText::Scratch baseScratch;
    return utf8(scratch, m_held->text, m_held->text.utf8(baseScratch));
}

QByteArrayView OptionalStoredText::utf8(Scratch& scratch, const StoredText& base, QByteArrayView baseBytes) const
{
    // The steps fit `baseBytes` only if `base` shares its bytes with the held base; otherwise the
    // held base is read instead.
    if (m_held->stepsSize == 0 || !m_held->text.sharesBytesWith(base))
        return utf8(scratch);
    scratch.resize(TextDerivation::rebuiltSize(m_held->steps()));
    TextDerivation::rebuildInto(baseBytes, m_held->steps(), scratch.data());
    return QByteArrayView(scratch.data(), scratch.size());
}

bool OptionalStoredText::isHeldAsSteps() const
{
    return m_held && m_held->stepsSize > 0;
}

bool textEquals(const OptionalStoredText& a, const OptionalStoredText& b)
{
    // Presence is compared first, then the shared block, so that two copies of one value are equal
    // without rebuilding either.
    return a.has_value() == b.has_value() && (!a || a.sharesValueWith(b) || textEquals(*a, *b));
}

} // namespace cantomelle
