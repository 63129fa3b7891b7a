/*
 * Returns either a value or a typed error without throwing for the failure itself. failure() wraps
 * the error so that it converts to a Result of any value type, and callers test ok() before
 * reading either side.
 */
#pragma once

#include <utility>
#include <variant>

namespace cantomelle {

// Carries an error of the part's own type as a value.
template <class E>
struct Failure {
    E error;
};

// Decay strips references and const, so an lvalue error is copied into the Failure.
template <class E>
Failure<std::decay_t<E>> failure(E&& error)
{
    return {std::forward<E>(error)};
}

// The value of an operation or its typed error.
template <class T, class E>
class [[nodiscard]] Result {
public:
    // Choosing the alternative by index keeps both sides distinct even when T and E are the same
    // type.
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure<E> failure) : m_state(std::in_place_index<1>, std::move(failure.error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Reading the wrong side throws std::bad_variant_access.
    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const E& error() const { return std::get<1>(m_state); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

private:
    std::variant<T, E> m_state;
};

template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(Failure<E> failure) : m_error(std::move(failure.error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const E& error() const { return m_error; }

private:
    // E must be default-constructible; on success error() returns this default.
    E m_error{};
    bool m_failed = false;
};

} // namespace cantomelle
