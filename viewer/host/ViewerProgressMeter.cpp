/*
 * Counts steps towards a limit and passes the status text to the display, followed by a percentage
 * once counting begins.
 */
#include "viewer/host/ViewerProgressMeter.h"

#include <algorithm>

void ViewerProgressMeter::setStatusText(const QString& text)
{
    m_statusText = text;
    m_position = 0;
    m_lastPercentage = -1;
    if (m_display)
        m_display(m_statusText);
}

void ViewerProgressMeter::start(const std::string& displayString)
{
    setStatusText(QString::fromStdString(displayString));
}

void ViewerProgressMeter::stop()
{
    m_position = m_limit;
    refresh();
}

void ViewerProgressMeter::meterProgress()
{
    if (m_position < m_limit)
        ++m_position;
    refresh();
}

void ViewerProgressMeter::setLimit(int limit)
{
    m_limit = std::max(limit, 1);
}

void ViewerProgressMeter::refresh()
{
    // The product is taken in 64 bits so that it can't overflow. The division drops the fraction:
    // 3 steps of 8 give 37.
    const auto percentage = static_cast<std::int32_t>(static_cast<std::int64_t>(m_position) * 100 / m_limit);
    if (percentage == m_lastPercentage)
        return;
    m_lastPercentage = percentage;
    if (m_display)
        m_display(QStringLiteral("%1 %2%").arg(m_statusText).arg(percentage));
}
