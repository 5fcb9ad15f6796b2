#pragma once
#include "testing/HostRun.h"

#include <QString>

// Whether a CAD host ran the demo's step: it ran its script to its end and
// quit with code 0, and no plug-in code threw on the way (a throwing command
// is a "fault" event, after which the host still quits with code 0).
class DemoCadRunVerdict {
public:
    // Empty when the step passed; else what went wrong.
    static QString failure(const kelto::testing::HostRun& run);
};
