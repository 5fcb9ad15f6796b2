/*
 * Reads and changes one single-line text object through its database and id. Every call looks the
 * object up afresh instead of keeping a pointer. The public getters check isValid first and fall
 * back to a default, so a missing object or one of another type reads as empty or zero, and the
 * setters then do nothing. Changes go through openForChange, while strings pass through the
 * database's decoding and encoding.
 */
#include "platform/drawkit/text/TextEntity.h"

#include "platform/drawkit/db/Database.h"

namespace kelto::drawkit {

namespace {
constexpr std::string_view kText = "AcDbText";
// Bits of the single value under code 70, tested one by one: a stored 3 makes an attribute both
// constant and invisible.
constexpr int kConstantFlag = 2;
constexpr int kInvisibleFlag = 1;
} // namespace

TextEntity::TextEntity(Database& database, ObjectId id) : m_database(database), m_id(id) {}

const DbObject* TextEntity::object() const
{
    return m_database.object(m_id);
}

DbObject* TextEntity::openForChange()
{
    return m_database.openForChange(m_id);
}

bool TextEntity::isValid() const
{
    const DbObject* found = object();
    return found && (found->isType("TEXT") || found->isType("ATTRIB") || found->isType("ATTDEF"));
}

std::string TextEntity::type() const
{
    return isValid() ? std::string(object()->type()) : std::string();
}

// Requires an existing object, since the lookup is dereferenced unchecked; callers test isValid
// beforehand. Everything but an ATTDEF gets the ATTRIB subclass.
std::string_view TextEntity::attributeSubclass() const
{
    return object()->isType("ATTDEF") ? "AcDbAttributeDefinition" : "AcDbAttribute";
}

std::string TextEntity::text() const
{
    return isValid() ? m_database.decodeText(object()->value(1, kText)) : std::string();
}

void TextEntity::setText(std::string_view utf8)
{
    if (isValid())
        openForChange()->setValue(1, m_database.encodeText(utf8), kText);
}

std::string TextEntity::tag() const
{
    if (!isValid() || object()->isType("TEXT"))
        return {};
    return m_database.decodeText(object()->value(2, attributeSubclass()));
}

std::string TextEntity::prompt() const
{
    if (!isValid() || !object()->isType("ATTDEF"))
        return {};
    return m_database.decodeText(object()->value(3, attributeSubclass()));
}

// An absent or empty style name reads as Standard, so a valid text always yields a name that can
// be looked up.
std::string TextEntity::styleName() const
{
    if (!isValid())
        return {};
    const std::string style = m_database.decodeText(object()->value(7, kText));
    return style.empty() ? std::string("Standard") : style;
}

std::string TextEntity::layer() const
{
    return isValid() ? m_database.decodeText(object()->value(8)) : std::string();
}

Point3 TextEntity::position() const
{
    return isValid() ? object()->point(10, kText).value_or(Point3{}) : Point3{};
}

double TextEntity::height() const
{
    return isValid() ? object()->real(40, kText).value_or(0.0) : 0.0;
}

// Without a stored factor the text counts as unstretched, 1.0 rather than 0, which would collapse
// its width.
double TextEntity::widthFactor() const
{
    return isValid() ? object()->real(41, kText).value_or(1.0) : 1.0;
}

void TextEntity::setWidthFactor(double factor)
{
    if (isValid())
        openForChange()->setReal(41, factor, kText);
}

double TextEntity::rotation() const
{
    return isValid() ? object()->real(50, kText).value_or(0.0) : 0.0;
}

int TextEntity::fieldLength() const
{
    // A plain TEXT has no attribute cell, so it answers 0 before code 73 is read.
    if (!isValid() || object()->isType("TEXT"))
        return 0;
    return static_cast<int>(object()->integer(73, attributeSubclass()).value_or(0));
}

bool TextEntity::isConstant() const
{
    return isValid() && (object()->integer(70, attributeSubclass()).value_or(0) & kConstantFlag) != 0;
}

bool TextEntity::isInvisible() const
{
    return isValid() && (object()->integer(70, attributeSubclass()).value_or(0) & kInvisibleFlag) != 0;
}

} // namespace kelto::drawkit
