#pragma once
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/geometry/Point3.h"

#include <string>
#include <string_view>

namespace kelto::drawkit {

class Database;

// Raster images of a drawing, linked as AutoCAD links them: an IMAGE entity
// shows the picture file of an IMAGEDEF definition, which the image
// dictionary ("ACAD_IMAGE_DICT" in the named-object dictionary) names; an
// IMAGEDEF_REACTOR owned by each image tells the definition who uses it.
// The classes these objects need are declared in the CLASSES section.
class RasterImages {
public:
    explicit RasterImages(Database& database);

    // Whether the drawing can hold images: AutoCAD 2000 or later, with a
    // named-object dictionary.
    bool canHoldImages() const;
    // The definition entered under `name` (names compare without case); null
    // when there is none.
    ObjectId definition(std::string_view name) const;
    // The name the image dictionary gives `definition`; empty when none.
    std::string nameOf(ObjectId definition) const;
    // Enters a definition of the picture `fileName` (as the drawing stores it,
    // e.g. relative to the drawing) of the given size in pixels under `name`,
    // or points an existing one at that file and size. Null when the drawing
    // cannot hold images (before AutoCAD 2000, or without a named-object
    // dictionary) or the size is not positive.
    ObjectId define(std::string_view name, std::string_view fileName, int pixelWidth, int pixelHeight);
    // Places the whole picture of `definition` in the block record `record`
    // with its lower-left corner at `corner`, `width` by `height` drawing
    // units, on layer "0". Null, with nothing changed, when `definition` is
    // not a live image definition, the sizes are not positive or the record
    // cannot hold entities.
    ObjectId place(ObjectId record, ObjectId definition, const Point3& corner, double width, double height);
    // The definition an image shows; null for anything but a live image.
    ObjectId definitionOf(ObjectId image) const;
    // Erases an image with its reactor and takes the reactor off the
    // definition's list.
    void erase(ObjectId image);

private:
    ObjectId dictionary() const;
    ObjectId ensureDictionary();
    void declareClasses();
    void linkReactor(ObjectId definition, std::uint64_t reactorHandle);
    void unlinkReactor(ObjectId definition, std::uint64_t reactorHandle);

    Database& m_database;
};

} // namespace kelto::drawkit
