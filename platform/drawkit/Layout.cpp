/*
 * Reads and writes the plot settings of one layout directly in the drawing database, holding no
 * more than a database reference and an object id. Getters of settings go through text() and
 * real(), setters through setText(), setReal() or openForChange(). These paths test isValid()
 * first, so for an erased object or one of another type, reads give defaults and writes do
 * nothing. name() and blockRecord() ask the database without that test.
 */
#include "platform/drawkit/Layout.h"

#include "platform/drawkit/Database.h"

namespace kelto::drawkit {

namespace {
constexpr std::string_view kPlot = "AcDbPlotSettings";
constexpr std::string_view kLayout = "AcDbLayout";
} // namespace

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
    // The id may resolve to nothing, so the null test comes first; an object that is found but
    // marked erased is turned away as well.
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
    // Code 71 is read from the AcDbLayout part because a group code can occur under
    // AcDbPlotSettings too, with another meaning.
    return isValid() ? static_cast<int>(object()->integer(71, kLayout).value_or(0)) : 0;
}

std::string Layout::text(int code) const
{
    return isValid() ? m_database.decodeText(object()->value(code, kPlot)) : std::string();
}

void Layout::setText(int code, std::string_view value)
{
    if (isValid())
        openForChange()->setValue(code, m_database.encodeText(value), kPlot);
}

double Layout::real(int code, double otherwise) const
{
    return isValid() ? object()->real(code, kPlot).value_or(otherwise) : otherwise;
}

void Layout::setReal(int code, double value)
{
    if (isValid())
        openForChange()->setReal(code, value, kPlot);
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
    // The order must match the fields of Margins: left, bottom, right, top.
    return {real(40, 0.0), real(41, 0.0), real(42, 0.0), real(43, 0.0)};
}

void Layout::setMargins(const Margins& margins)
{
    setReal(40, margins.left);
    setReal(41, margins.bottom);
    setReal(42, margins.right);
    setReal(43, margins.top);
}

int Layout::paperUnits() const { return static_cast<int>(real(72, 0.0)); }
int Layout::plotRotation() const { return static_cast<int>(real(73, 0.0)); }

void Layout::setPlotRotation(int quarterTurns)
{
    // In C++ the result of % keeps the sign, hence the added 4: -1 is stored as 3, and 5 as 1.
    if (isValid())
        openForChange()->setInteger(73, ((quarterTurns % 4) + 4) % 4, kPlot);
}

int Layout::plotType() const { return static_cast<int>(real(74, 5.0)); }

void Layout::setPlotType(int type)
{
    if (isValid())
        openForChange()->setInteger(74, type, kPlot);
}

double Layout::plotScale() const
{
    // With 142 = 1 and 143 = 50 the scale is 0.02. Missing values count as 1, and a zero
    // denominator gives 0 instead of a division by zero.
    const double denominator = real(143, 1.0);
    return denominator != 0.0 ? real(142, 1.0) / denominator : 0.0;
}

void Layout::setPlotScale(double paperUnits, double drawingUnits)
{
    setReal(142, paperUnits);
    setReal(143, drawingUnits);
}

} // namespace kelto::drawkit
