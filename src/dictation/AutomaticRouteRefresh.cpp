#include "dictation/AutomaticRouteRefresh.h"

namespace cantomelle {

namespace {

bool sameElement(const ElementRef& a, const ElementRef& b)
{
    return a && b && a->isSameElement(*b);
}

FocusedField fieldOf(const Target& target)
{
    return { target.pid, target.element, target.cleanupContext };
}

} // namespace

AutomaticRoute fallbackAutomaticRoute()
{
    return { CleanupStyle::unchanged, true, false };
}

QCoro::Task<std::optional<FocusedField>> AutomaticRouteRefresh::focusedField() const
{
    if (!readFocusedField)
        co_return std::nullopt;
    co_return co_await readFocusedField();
}

QCoro::Task<AutomaticRoute> AutomaticRouteRefresh::routeFor(std::optional<Target> destination, bool refresh) const
{
    if (refresh) {
        if (destination)
            co_return resolve(destination->cleanupContext);
        if (const auto field = co_await focusedField())
            co_return resolve(field->context);
        co_return fallbackAutomaticRoute();
    }
    if (!initialTarget && initialField) {
        std::optional<FocusedField> current;
        if (destination)
            current = fieldOf(*destination);
        else
            current = co_await focusedField();
        if (!current || current->pid != initialField->pid || !sameElement(current->element, initialField->element)
            || current->context != initialField->context)
            co_return fallbackAutomaticRoute();
        co_return resolve(current->context);
    }
    const bool sameDestination = initialTarget && destination && initialTarget->pid == destination->pid
        && sameElement(initialTarget->element, destination->element);
    if (sameDestination && initialTarget->cleanupContext == destination->cleanupContext)
        co_return resolve(destination->cleanupContext);
    co_return fallbackAutomaticRoute();
}

} // namespace cantomelle
