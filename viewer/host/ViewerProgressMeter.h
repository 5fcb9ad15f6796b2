#pragma once
#include "platform/drawkit/db/ProgressMeter.h"

#include <QString>

#include <cstdint>
#include <functional>

// The viewer's progress meter and status text: what the kit reports of a
// long read, shown as the status text followed by its percentage, shown
// again only when the percentage changes. A limit of 0 counts as 1, so the
// percentage is always defined.
class ViewerProgressMeter : public kelto::drawkit::ProgressMeter {
public:
    static constexpr std::int32_t kStartLimit = 100;

    // Where the text goes; nothing is shown without one.
    using Display = std::function<void(const QString& text)>;
    void setDisplay(Display display) { m_display = std::move(display); }

    // The text shown with the progress; the meter starts again from 0.
    void setStatusText(const QString& text);
    const QString& statusText() const { return m_statusText; }

    void start(const std::string& displayString) override;
    // The meter runs full, and shows so.
    void stop() override;
    void meterProgress() override;
    void setLimit(int limit) override;

    std::int32_t limit() const { return m_limit; }
    std::int32_t position() const { return m_position; }
    // -1 until a percentage was shown after the status text was set.
    std::int32_t lastPercentage() const { return m_lastPercentage; }

private:
    void refresh();

    Display m_display;
    QString m_statusText;
    std::int32_t m_limit = kStartLimit;
    std::int32_t m_position = 0;
    std::int32_t m_lastPercentage = -1;
};
