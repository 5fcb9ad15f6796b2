#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace kelto::testing {

// Fields an event must have, by name.
using EventFields = std::vector<std::pair<QString, QJsonValue>>;

// One run of a stand-in host program (swhost, acadhost) to its end: how it
// ended and the events of its transcript (one JSON object a line on standard
// output), with lookups by fields.
struct HostRun {
    int exitCode = -1;
    bool crashed = true;
    QString output;
    std::vector<QJsonObject> events;

    // Runs the program with the arguments and the extra environment; a
    // program that does not end in time counts as crashed.
    static HostRun of(const QString& program, const QStringList& arguments, const QStringList& environment);
    static std::vector<QJsonObject> eventsOf(const QString& output);

    int count(const EventFields& fields) const;
    // The host's "fault" events (module code that threw), one line each;
    // empty when there were none. A host test passes only without them.
    QString faults() const;
    // The first event with the fields after the event at `from`; its index or -1.
    int indexOf(const EventFields& fields, int from = -1) const;
};

} // namespace kelto::testing
