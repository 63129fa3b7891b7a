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

AutomaticRoute AutomaticRouteRefresh::routeFor(const std::optional<Target>& destination, bool refresh) const
{
    if (refresh) {
        if (destination)
            return resolve(destination->cleanupContext);
        if (const auto field = readFocusedField())
            return resolve(field->context);
        return fallbackAutomaticRoute();
    }
    if (!initialTarget && initialField) {
        const auto current = destination ? std::optional(fieldOf(*destination)) : readFocusedField();
        if (!current || current->pid != initialField->pid || !sameElement(current->element, initialField->element)
            || current->context != initialField->context)
            return fallbackAutomaticRoute();
        return resolve(current->context);
    }
    const bool sameDestination = initialTarget && destination && initialTarget->pid == destination->pid
        && sameElement(initialTarget->element, destination->element);
    if (sameDestination && initialTarget->cleanupContext == destination->cleanupContext)
        return resolve(destination->cleanupContext);
    return fallbackAutomaticRoute();
}

} // namespace cantomelle
