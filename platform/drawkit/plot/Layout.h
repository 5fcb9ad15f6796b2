#pragma once
#include "platform/drawkit/db/ObjectId.h"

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
    struct Point {
        double x = 0.0;
        double y = 0.0;
    };
    // The plot options kept as one word of flags in the drawing.
    enum class PlotOption : int {
        DisplayPlotStyles = 2,
        Centered = 4,
        HidePaperSpaceObjects = 8,
        UseStandardScale = 16,
        PlotWithPlotStyles = 32,
        ScaleLineWeights = 64,
        PlotObjectLineWeights = 128,
        PlotPaperSpaceLast = 512,
    };

    Layout(Database& database, ObjectId id);

    bool isValid() const;
    ObjectId id() const { return m_id; }
    Database& database() const { return m_database; }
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
    void setPaperUnits(int units);
    // Quarter turns counter-clockwise: 0 none, 1 = 90 degrees, ...
    int plotRotation() const;
    void setPlotRotation(int quarterTurns);
    // 0 display, 1 extents, 2 limits, 3 view, 4 window, 5 layout.
    int plotType() const;
    void setPlotType(int type);
    // Paper units per drawing unit, as numerator / denominator.
    double plotScale() const;
    // The two sides of the custom scale as set.
    double plotScalePaperUnits() const;
    double plotScaleDrawingUnits() const;
    void setPlotScale(double paperUnits, double drawingUnits);

    // Where the plot starts on the paper, from the printable area's corner.
    Point plotOrigin() const;
    void setPlotOrigin(const Point& origin);
    // The corners of the window a window plot shows, in drawing units.
    Point windowLowerLeft() const;
    Point windowUpperRight() const;
    void setWindow(const Point& lowerLeft, const Point& upperRight);
    // The named view a view plot shows.
    std::string viewName() const;
    void setViewName(std::string_view view);
    bool option(PlotOption option) const;
    void setOption(PlotOption option, bool on);
    // The row of the standard scale table; 0 scales to fit.
    int standardScaleType() const;
    void setStandardScaleType(int type);
    bool isScaledToFit() const;
    // 0 as displayed, 1 wireframe, 2 hidden, 3 rendered.
    int shadePlotMode() const;
    void setShadePlotMode(int mode);
    // 0 draft, 1 preview, 2 normal, 3 presentation, 4 maximum, 5 custom.
    int shadePlotResolution() const;
    void setShadePlotResolution(int level);
    int shadePlotCustomDpi() const;
    void setShadePlotCustomDpi(int dpi);
    Point paperImageOrigin() const;
    void setPaperImageOrigin(const Point& origin);

private:
    std::string text(int code) const;
    void setText(int code, std::string_view value);
    double real(int code, double otherwise) const;
    void setReal(int code, double value);
    int integer(int code, int otherwise) const;
    void setInteger(int code, int value);
    Point point(int xCode, int yCode) const;
    void setPoint(int xCode, int yCode, const Point& point);
    const DbObject* object() const;
    DbObject* openForChange();

    Database& m_database;
    ObjectId m_id;
};

} // namespace kelto::drawkit
