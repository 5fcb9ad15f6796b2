#pragma once
#include "platform/drawkit/command/SelectionSet.h"
#include "platform/drawkit/geometry/Point3.h"

#include <string>

namespace kelto::drawkit {

class PointInputTracker;
class DistanceInputTracker;
class StringInputTracker;

// Where a kit command asks the user and tells the user: a view, a macro's
// words, a console, a test's script. A request answers the value or raises
// CancelledInput, EmptyInput, OtherInput (text where the request wanted
// something else) or another KitError. `options` are InputOptions bits; a
// tracker, when given, follows the input while the request waits.
class UserIO {
public:
    // Bits of keyState().
    static constexpr int kShiftKey = 4;
    static constexpr int kControlKey = 8;

    virtual ~UserIO() = default;

    virtual Point3 getPoint(const std::string& prompt, int options = 0, PointInputTracker* tracker = nullptr) = 0;
    // An empty answer takes `defaultValue`.
    virtual double getDist(const std::string& prompt, int options = 0, double defaultValue = 0.0,
                           DistanceInputTracker* tracker = nullptr) = 0;
    virtual std::string getString(const std::string& prompt, int options = 0, StringInputTracker* tracker = nullptr) = 0;
    virtual SelectionSet select(const std::string& prompt = "Select objects:", int options = 0) = 0;
    virtual void putString(const std::string& text) = 0;
    // The modifier keys held down now (kShiftKey, kControlKey).
    virtual int keyState() const { return 0; }

protected:
    // The distance a request with these options may answer; KitError
    // InvalidInput for a negative one where kNonNegative is asked.
    static double admittedDistance(double distance, int options);
};

} // namespace kelto::drawkit
