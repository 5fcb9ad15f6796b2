#pragma once
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/geometry/Point3.h"

#include <string>
#include <string_view>

namespace kelto::drawkit {

class Database;
class DbObject;

// A single-line text as TEXT, ATTRIB (an attribute of a block reference) or
// ATTDEF (an attribute definition of a block) hold it. Texts are UTF-8; the
// drawing's own encoding is applied when they are read or set. For an ATTDEF
// `text` is the default value.
class TextEntity {
public:
    TextEntity(Database& database, ObjectId id);

    bool isValid() const;
    ObjectId id() const { return m_id; }
    std::string type() const;

    std::string text() const;
    void setText(std::string_view utf8);
    std::string tag() const;
    std::string prompt() const;
    std::string styleName() const;
    std::string layer() const;
    Point3 position() const;
    double height() const;
    double widthFactor() const;
    void setWidthFactor(double factor);
    double rotation() const;
    // The width of the attribute's cell in drawing units; 0 when not given.
    int fieldLength() const;
    bool isConstant() const;
    bool isInvisible() const;

private:
    const DbObject* object() const;
    DbObject* openForChange();
    std::string_view attributeSubclass() const;

    Database& m_database;
    ObjectId m_id;
};

} // namespace kelto::drawkit
