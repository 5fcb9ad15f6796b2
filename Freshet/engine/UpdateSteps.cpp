/*
 * Passes step and byte reports on to one process-wide observer, and does nothing while none is
 * set.
 */
#include "Freshet/engine/UpdateSteps.h"

namespace UpdateSteps {

namespace {

// Not owned: an observer must be unset before it is destroyed.
Observer* current = nullptr;

} // namespace

void observe(Observer* observer)
{
    current = observer;
}

void step()
{
    if (current)
        current->onStep();
}

void received(std::int64_t total)
{
    if (current)
        current->onBytes(total);
}

} // namespace UpdateSteps
