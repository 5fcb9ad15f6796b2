/*
 * Turns positions into steps and sends the meter only those not yet shown.
 */
#include "platform/drawkit/db/MeteredRead.h"

#include "platform/drawkit/db/ProgressMeter.h"

#include <algorithm>

namespace kelto::drawkit {

MeteredRead::MeteredRead(ProgressMeter* meter, const std::string& displayString, std::size_t size)
    : m_meter(meter), m_size(size)
{
    if (!m_meter)
        return;
    m_meter->start(displayString);
    m_meter->setLimit(kSteps);
}

MeteredRead::~MeteredRead()
{
    if (m_meter)
        m_meter->stop();
}

void MeteredRead::reached(std::size_t position)
{
    if (!m_meter || m_size == 0)
        return;
    // With a size of 400, position 90 gives 22 steps. Clamping stops at 100, and the test above
    // keeps a zero size from being divided by.
    const auto steps = static_cast<int>(std::min(position, m_size) * kSteps / m_size);
    for (; m_stepsShown < steps; ++m_stepsShown)
        m_meter->meterProgress();
}

} // namespace kelto::drawkit
