#pragma once
#include "platform/drawkit/ObjectId.h"

#include <string>
#include <string_view>

namespace kelto::drawkit {

class Database;
class DbObject;

// A layout (the model tab or a paper sheet) with its plot settings: device,
// paper, margins, rotation, what is plotted and at which scale. Lengths are in
// the layout's paper units (millimetres when paperUnits() is 1).
class Layout {
public:
    struct Margins {
        double left = 0.0;
        double bottom = 0.0;
        double right = 0.0;
        double top = 0.0;
    };

    Layout(Database& database, ObjectId id);

    bool isValid() const;
    ObjectId id() const { return m_id; }
    std::string name() const;
    ObjectId blockRecord() const;
    int tabOrder() const;

    std::string pageSetupName() const;
    std::string plotDevice() const;
    void setPlotDevice(std::string_view device);
    std::string paperName() const;
    void setPaperName(std::string_view paper);
    std::string styleSheet() const;
    void setStyleSheet(std::string_view styleSheet);
    double paperWidth() const;
    double paperHeight() const;
    void setPaperSize(double width, double height);
    Margins margins() const;
    void setMargins(const Margins& margins);
    // 0 inches, 1 millimetres, 2 pixels.
    int paperUnits() const;
    // Quarter turns counter-clockwise: 0 none, 1 = 90 degrees, ...
    int plotRotation() const;
    void setPlotRotation(int quarterTurns);
    // 0 display, 1 extents, 2 limits, 3 view, 4 window, 5 layout.
    int plotType() const;
    void setPlotType(int type);
    // Paper units per drawing unit, as numerator / denominator.
    double plotScale() const;
    void setPlotScale(double paperUnits, double drawingUnits);

private:
    std::string text(int code) const;
    void setText(int code, std::string_view value);
    double real(int code, double otherwise) const;
    void setReal(int code, double value);
    const DbObject* object() const;
    DbObject* openForChange();

    Database& m_database;
    ObjectId m_id;
};

} // namespace kelto::drawkit
