#pragma once
#include "platform/acad/Geometry.h"
#include "platform/acad/OpenedObject.h"

#include <string>

namespace kelto::acad {

// An attribute of a block reference: its tag and text with the text's
// height, cell width (field length) and width factor.
class Attribute : public OpenedObject {
public:
    static std::unique_ptr<Attribute> open(ObjectId id, OpenMode mode, Status* status = nullptr);

    std::string tag() const;
    std::string textString() const;
    Status setTextString(const std::string& text);
    double height() const;
    int fieldLength() const;
    double widthFactor() const;
    Status setWidthFactor(double factor);
    bool isConstant() const;
    // The box the text covers in world coordinates, measured with the fonts
    // of the drawing's text styles (see DrawingFonts).
    Box geomExtents() const;

private:
    friend class OpenedObject;
    using OpenedObject::OpenedObject;
};

} // namespace kelto::acad
