/*
 * Runs a host through HelperProcess and turns its standard output into a list of JSON events that
 * the lookups search in order.
 */
#include "testing/HostRun.h"

#include "testing/HelperProcess.h"

#include <QJsonDocument>

#include <algorithm>

namespace kelto::testing {
namespace {

bool matches(const QJsonObject& event, const EventFields& fields)
{
    // Fields not named are ignored, and an empty list matches any event.
    return std::all_of(fields.begin(), fields.end(),
                       [&](const auto& field) { return event.value(field.first) == field.second; });
}

} // namespace

HostRun HostRun::of(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    HelperProcess host;
    // Keeps error text from mixing with the JSON lines.
    host.keepErrorOutputApart();
    HostRun run;
    // An early return leaves exitCode at -1 and crashed at true; the destructor of the helper ends
    // a host that is still running.
    if (!host.start(program, arguments, environment) || !host.waitForExit(std::chrono::seconds(60)))
        return run;
    run.exitCode = host.exitCode();
    run.crashed = host.exitStatus() != QProcess::NormalExit;
    run.output = host.output();
    run.events = eventsOf(run.output);
    return run;
}

std::vector<QJsonObject> HostRun::eventsOf(const QString& output)
{
    std::vector<QJsonObject> events;
    // A line that is not a JSON object becomes an empty event.
    for (const QString& line : output.split('\n', Qt::SkipEmptyParts))
        events.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
    return events;
}

int HostRun::count(const EventFields& fields) const
{
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const QJsonObject& event) { return matches(event, fields); }));
}

QString HostRun::faults() const
{
    QStringList lines;
    for (const QJsonObject& event : events) {
        if (event.value("event") == "fault")
            lines << QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact));
    }
    return lines.join('\n');
}

int HostRun::indexOf(const EventFields& fields, int from) const
{
    // The search starts after `from`: -1 begins at index 0, and a hit at 4 continues at 5.
    for (size_t i = static_cast<size_t>(from + 1); i < events.size(); ++i) {
        if (matches(events[i], fields))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace kelto::testing
