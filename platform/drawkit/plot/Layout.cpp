/*
 * Reads and writes a layout's plot settings directly in its database object, keeping no copy, so a
 * getter sees whatever the database holds at that moment. Most accessors hand a numeric group code
 * to the private helpers for text, reals and integers, which work on the plot settings section.
 * Those helpers check isValid first: on an invalid layout the getters give a default and the
 * setters do nothing.
 */
#include "platform/drawkit/plot/Layout.h"

#include "platform/drawkit/db/Database.h"

namespace kelto::drawkit {

namespace {
// Values are looked up by code and section name together. The tab order, code 71, is read from the
// layout section, while the typed helpers pass the plot settings section.
constexpr std::string_view kPlot = "AcDbPlotSettings";
constexpr std::string_view kLayout = "AcDbLayout";
} // namespace

// The database is held by reference and must outlive this object. The id is not checked here but
// at each use.
Layout::Layout(Database& database, ObjectId id) : m_database(database), m_id(id) {}

const DbObject* Layout::object() const
{
    return m_database.object(m_id);
}

DbObject* Layout::openForChange()
{
    return m_database.openForChange(m_id);
}

bool Layout::isValid() const
{
    const DbObject* found = object();
    return found && !found->isErased() && found->isType("LAYOUT");
}

std::string Layout::name() const
{
    return m_database.layoutName(m_id);
}

ObjectId Layout::blockRecord() const
{
    return m_database.layoutBlock(m_id);
}

int Layout::tabOrder() const
{
    return isValid() ? static_cast<int>(object()->integer(71, kLayout).value_or(0)) : 0;
}

// Text is decoded on the way out and encoded on the way in by setText, so callers do not handle
// the stored form.
std::string Layout::text(int code) const
{
    return isValid() ? m_database.decodeText(object()->value(code, kPlot)) : std::string();
}

void Layout::setText(int code, std::string_view value)
{
    if (isValid())
        openForChange()->setValue(code, m_database.encodeText(value), kPlot);
}

// The fallback serves both an invalid layout and a missing value, so a caller cannot tell a
// default from a stored number equal to it.
double Layout::real(int code, double otherwise) const
{
    return isValid() ? object()->real(code, kPlot).value_or(otherwise) : otherwise;
}

void Layout::setReal(int code, double value)
{
    if (isValid())
        openForChange()->setReal(code, value, kPlot);
}

int Layout::integer(int code, int otherwise) const
{
    return isValid() ? static_cast<int>(object()->integer(code, kPlot).value_or(otherwise)) : otherwise;
}

void Layout::setInteger(int code, int value)
{
    if (isValid())
        openForChange()->setInteger(code, value, kPlot);
}

Layout::Point Layout::point(int xCode, int yCode) const
{
    return {real(xCode, 0.0), real(yCode, 0.0)};
}

void Layout::setPoint(int xCode, int yCode, const Point& point)
{
    setReal(xCode, point.x);
    setReal(yCode, point.y);
}

std::string Layout::pageSetupName() const { return text(1); }
std::string Layout::plotDevice() const { return text(2); }
void Layout::setPlotDevice(std::string_view device) { setText(2, device); }
std::string Layout::paperName() const { return text(4); }
void Layout::setPaperName(std::string_view paper) { setText(4, paper); }
std::string Layout::styleSheet() const { return text(7); }
void Layout::setStyleSheet(std::string_view styleSheet) { setText(7, styleSheet); }
double Layout::paperWidth() const { return real(44, 0.0); }
double Layout::paperHeight() const { return real(45, 0.0); }

void Layout::setPaperSize(double width, double height)
{
    setReal(44, width);
    setReal(45, height);
}

Layout::Margins Layout::margins() const
{
    return {real(40, 0.0), real(41, 0.0), real(42, 0.0), real(43, 0.0)};
}

void Layout::setMargins(const Margins& margins)
{
    setReal(40, margins.left);
    setReal(41, margins.bottom);
    setReal(42, margins.right);
    setReal(43, margins.top);
}

int Layout::paperUnits() const { return integer(72, 0); }
void Layout::setPaperUnits(int units) { setInteger(72, units); }
int Layout::plotRotation() const { return integer(73, 0); }
// The remainder keeps the sign of its left side in C++, hence the added 4: -1 gives -1, then 3,
// and stays 3, while 5 gives 1. The stored value is thus 0 to 3.
void Layout::setPlotRotation(int quarterTurns) { setInteger(73, ((quarterTurns % 4) + 4) % 4); }
int Layout::plotType() const { return integer(74, 5); }
void Layout::setPlotType(int type) { setInteger(74, type); }

double Layout::plotScale() const
{
    // A zero denominator gives 0 instead of dividing. Missing sides count as 1, so an unset scale
    // is 1; sides 1 and 48 give about 0.0208.
    const double denominator = real(143, 1.0);
    return denominator != 0.0 ? real(142, 1.0) / denominator : 0.0;
}

double Layout::plotScalePaperUnits() const
{
    return real(142, 1.0);
}

double Layout::plotScaleDrawingUnits() const
{
    return real(143, 1.0);
}

// Both sides are stored rather than their quotient, so 1 to 48 can be read back as entered.
void Layout::setPlotScale(double paperUnits, double drawingUnits)
{
    setReal(142, paperUnits);
    setReal(143, drawingUnits);
}

Layout::Point Layout::plotOrigin() const { return point(46, 47); }
void Layout::setPlotOrigin(const Point& origin) { setPoint(46, 47, origin); }
Layout::Point Layout::windowLowerLeft() const { return point(48, 49); }
Layout::Point Layout::windowUpperRight() const { return point(140, 141); }

void Layout::setWindow(const Point& lowerLeft, const Point& upperRight)
{
    setPoint(48, 49, lowerLeft);
    setPoint(140, 141, upperRight);
}

std::string Layout::viewName() const { return text(6); }
void Layout::setViewName(std::string_view view) { setText(6, view); }

bool Layout::option(PlotOption option) const
{
    return (integer(70, 0) & static_cast<int>(option)) != 0;
}

void Layout::setOption(PlotOption option, bool on)
{
    // The whole word is read first so that the other flags survive: from 20, turning Centered (4)
    // off writes 16.
    const int flags = integer(70, 0);
    setInteger(70, on ? flags | static_cast<int>(option) : flags & ~static_cast<int>(option));
}

int Layout::standardScaleType() const { return integer(75, 0); }
void Layout::setStandardScaleType(int type) { setInteger(75, type); }
// Type 0 alone is not enough, because it is also what an absent value reads as; the standard scale
// flag must be on too.
bool Layout::isScaledToFit() const { return option(PlotOption::UseStandardScale) && standardScaleType() == 0; }
int Layout::shadePlotMode() const { return integer(76, 0); }
void Layout::setShadePlotMode(int mode) { setInteger(76, mode); }
int Layout::shadePlotResolution() const { return integer(77, 2); }
void Layout::setShadePlotResolution(int level) { setInteger(77, level); }
int Layout::shadePlotCustomDpi() const { return integer(78, 300); }
void Layout::setShadePlotCustomDpi(int dpi) { setInteger(78, dpi); }
Layout::Point Layout::paperImageOrigin() const { return point(148, 149); }
void Layout::setPaperImageOrigin(const Point& origin) { setPoint(148, 149, origin); }

} // namespace kelto::drawkit
