/*
 * Creates, finds and removes the linked objects behind raster images. define enters a definition
 * in the image dictionary, and place then takes its id, adds an image with its reactor and puts
 * the reactor's handle on the definition's list; erase takes those last parts away again. The
 * objects refer to one another by handles stored in their pairs, so both ends of a link have to be
 * changed together. Nothing but the database reference is kept between calls: the dictionary is
 * looked up afresh each time.
 */
#include "platform/drawkit/db/RasterImages.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/db/Dictionary.h"
#include "platform/drawkit/db/RecordFactory.h"
#include "platform/drawkit/db/ValueText.h"

#include <cmath>

namespace kelto::drawkit {

namespace {

constexpr const char* kImageDictionary = "ACAD_IMAGE_DICT";
constexpr const char* kDefinitionClass = "AcDbRasterImageDef";
constexpr const char* kImageClass = "AcDbRasterImage";
constexpr const char* kReactorsGroup = "{ACAD_REACTORS";
// The first drawing version that knows raster images (AutoCAD 2000).
constexpr std::string_view kFirstImageVersion = "AC1015";
// Class records gained an instance count with AutoCAD 2004.
constexpr std::string_view kFirstCountedClassVersion = "AC1018";

using Pairs = std::vector<GroupPair>;

std::string real(double value)
{
    return ValueText::fromReal(value);
}

std::string handleText(std::uint64_t handle)
{
    return ValueText::fromHandle(handle);
}

void addPoint(Pairs& pairs, int code, double x, double y, double z)
{
    pairs.emplace_back(code, real(x));
    pairs.emplace_back(code + 10, real(y));
    pairs.emplace_back(code + 20, real(z));
}

// Refuses NaN and infinity as well as zero and negative sizes, since these values are divided and
// then written to the drawing.
bool positive(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// The class record of one kind of object: DXF name, C++ name, proxy flags
// and whether its objects are entities.
Pairs classRecord(const char* dxfName, const char* className, int proxyFlags, bool entity, bool counted)
{
    Pairs pairs = {GroupPair(0, "CLASS"), GroupPair(1, dxfName), GroupPair(2, className), GroupPair(3, "ISM"),
                   GroupPair(90, ValueText::fromInteger(proxyFlags))};
    // The count has its place between 90 and 280, so it has to be appended here or not at all.
    if (counted)
        pairs.emplace_back(91, "0");
    pairs.emplace_back(280, "0");
    pairs.emplace_back(281, entity ? "1" : "0");
    return pairs;
}

Pairs definitionPairs(std::string_view fileName, int pixelWidth, int pixelHeight)
{
    // Groups 10 and 20 hold the size in pixels, which place reads back to scale each image. The
    // size of one pixel in 11 and 21 stays at 1 by 1, as the drawing size is set per image.
    return {GroupPair(0, "IMAGEDEF"),
            GroupPair(100, kDefinitionClass),
            GroupPair(90, "0"),
            GroupPair(1, std::string(fileName)),
            GroupPair(10, real(pixelWidth)),
            GroupPair(20, real(pixelHeight)),
            GroupPair(11, real(1.0)),
            GroupPair(21, real(1.0)),
            GroupPair(280, "1"),
            GroupPair(281, "0")};
}

Pairs imagePairs(std::uint64_t definition, std::uint64_t reactor, const Point3& corner, double width,
                 double height, double pixelWidth, double pixelHeight)
{
    Pairs pairs = {GroupPair(0, "IMAGE"), GroupPair(100, "AcDbEntity"), GroupPair(8, "0"),
                   GroupPair(100, kImageClass), GroupPair(90, "0")};
    addPoint(pairs, 10, corner.x, corner.y, corner.z);
    // Groups 11 and 12 are the vectors of a single pixel, not of the whole picture; a reader
    // multiplies them by the pixel counts in 13 and 23. A picture 800 pixels wide placed 200 units
    // wide gets 0.25 here.
    addPoint(pairs, 11, width / pixelWidth, 0.0, 0.0);
    addPoint(pairs, 12, 0.0, height / pixelHeight, 0.0);
    pairs.emplace_back(13, real(pixelWidth));
    pairs.emplace_back(23, real(pixelHeight));
    pairs.emplace_back(340, handleText(definition));
    // Shown, also when not aligned with the screen; unclipped; brightness,
    // contrast and fade as AutoCAD sets them for a new image.
    pairs.emplace_back(70, "3");
    pairs.emplace_back(280, "0");
    pairs.emplace_back(281, "50");
    pairs.emplace_back(282, "50");
    pairs.emplace_back(283, "0");
    pairs.emplace_back(360, handleText(reactor));
    // The clip boundary: the whole picture, in pixel coordinates.
    pairs.emplace_back(71, "1");
    // Two points are enough for a rectangular boundary: its opposite corners.
    pairs.emplace_back(91, "2");
    // Pixel centres lie on whole numbers, so the edges are half a pixel further out: 800 by 600
    // pixels reach from -0.5, -0.5 to 799.5, 599.5.
    pairs.emplace_back(14, real(-0.5));
    pairs.emplace_back(24, real(-0.5));
    pairs.emplace_back(14, real(pixelWidth - 0.5));
    pairs.emplace_back(24, real(pixelHeight - 0.5));
    return pairs;
}

// Where the reactor list of an object ends ("102 }"), or npos without one.
std::size_t reactorsEnd(const DbObject& object)
{
    // Other groups in braces also use code 102, so the opening text is compared too. The next 102
    // must then be the closing brace, or the list counts as missing. The result is the index of
    // that brace, and a pair inserted there becomes the last of the list.
    const auto& pairs = object.pairs();
    for (std::size_t at = 0; at < pairs.size(); ++at) {
        if (pairs[at].code != 102 || pairs[at].value != kReactorsGroup)
            continue;
        while (++at < pairs.size()) {
            if (pairs[at].code == 102)
                return pairs[at].value == "}" ? at : std::string::npos;
        }
    }
    return std::string::npos;
}

} // namespace

RasterImages::RasterImages(Database& database) : m_database(database) {}

bool RasterImages::canHoldImages() const
{
    // Version names have equal length and rising numbers, so comparing them as text orders them by
    // release: AC1009 is less than AC1015.
    return m_database.version() >= kFirstImageVersion && Dictionary(m_database, m_database.rootDictionary()).isValid();
}

ObjectId RasterImages::dictionary() const
{
    Dictionary root(m_database, m_database.rootDictionary());
    return root.isValid() ? root.find(kImageDictionary) : ObjectId();
}

ObjectId RasterImages::ensureDictionary()
{
    if (const ObjectId existing = dictionary())
        return existing;
    const ObjectId rootId = m_database.rootDictionary();
    Dictionary root(m_database, rootId);
    if (!root.isValid())
        return {};
    // The new dictionary gets the root's handle as its owner and is also entered in the root by
    // name; dictionary finds it only through that entry.
    const ObjectId created = m_database.appendObject(RecordFactory::dictionary(false), m_database.object(rootId)->handle());
    root.set(kImageDictionary, created);
    return created;
}

void RasterImages::declareClasses()
{
    // All three classes are declared together although define adds only a definition: place adds
    // the other two kinds and declares nothing itself.
    const bool counted = m_database.version() >= kFirstCountedClassVersion;
    m_database.ensureClass(classRecord("IMAGE", kImageClass, 2175, true, counted));
    m_database.ensureClass(classRecord("IMAGEDEF", kDefinitionClass, 0, false, counted));
    m_database.ensureClass(classRecord("IMAGEDEF_REACTOR", "AcDbRasterImageDefReactor", 1, false, counted));
}

ObjectId RasterImages::definition(std::string_view name) const
{
    Dictionary images(m_database, dictionary());
    return images.isValid() ? images.find(name) : ObjectId();
}

std::string RasterImages::nameOf(ObjectId definition) const
{
    Dictionary images(m_database, dictionary());
    // Without the null test, a null definition would match an entry whose id is null.
    if (!images.isValid() || definition.isNull())
        return {};
    // A definition entered under several names gets the first one met.
    for (const auto& [name, entry] : images.entries()) {
        if (entry == definition)
            return name;
    }
    return {};
}

ObjectId RasterImages::define(std::string_view name, std::string_view fileName, int pixelWidth, int pixelHeight)
{
    // Everything that can be refused from the arguments is checked before the dictionary or the
    // classes are touched.
    if (!canHoldImages() || pixelWidth <= 0 || pixelHeight <= 0)
        return {};
    const ObjectId imagesId = ensureDictionary();
    if (imagesId.isNull())
        return {};
    declareClasses();
    const std::string storedName = m_database.encodeText(fileName);
    ObjectId found = definition(name);
    // An existing definition is changed in place and keeps its id, so images that refer to it show
    // the new file. An entry of another type is not reused; a new definition is made instead.
    if (const DbObject* existing = m_database.object(found); existing && existing->isType("IMAGEDEF")) {
        DbObject& changed = *m_database.openForChange(found);
        changed.setValue(1, storedName, kDefinitionClass);
        changed.setReal(10, pixelWidth, kDefinitionClass);
        changed.setReal(20, pixelHeight, kDefinitionClass);
        return found;
    }
    const std::uint64_t imagesHandle = m_database.object(imagesId)->handle();
    // linkReactor only extends a list that is already there, so a new definition is given one at
    // once.
    found = m_database.appendObject(definitionPairs(storedName, pixelWidth, pixelHeight), imagesHandle);
    // The definition's reactors: its dictionary first, then each image's reactor.
    m_database.openForChange(found)->insertPairs(
        2, {GroupPair(102, kReactorsGroup), GroupPair(330, handleText(imagesHandle)), GroupPair(102, "}")});
    Dictionary(m_database, imagesId).set(name, found);
    return found;
}

ObjectId RasterImages::place(ObjectId record, ObjectId definition, const Point3& corner, double width, double height)
{
    const DbObject* picture = m_database.object(definition);
    if (!picture || picture->isErased() || !picture->isType("IMAGEDEF") || !positive(width) || !positive(height)
        || !m_database.canHoldEntities(record))
        return {};
    // A missing or unreadable pixel size becomes 0 and is refused below, before imagePairs would
    // divide by it.
    const double pixelWidth = picture->real(10, kDefinitionClass).value_or(0.0);
    const double pixelHeight = picture->real(20, kDefinitionClass).value_or(0.0);
    if (!positive(pixelWidth) || !positive(pixelHeight))
        return {};
    const std::uint64_t definitionHandle = picture->handle();
    // Image and reactor each hold the other's handle, so one has to be known before its object
    // exists. The reactor's is reserved first: if it is 2F, the image is written with 360 2F, and
    // the reactor then gets 5 2F and the image's handle in 330.
    const std::uint64_t reactorHandle = m_database.allocateHandle();
    const ObjectId image = m_database.appendEntity(
        record, imagePairs(definitionHandle, reactorHandle, corner, width, height, pixelWidth, pixelHeight));
    // Returning here leaves no reactor and no list entry for an image that was not added.
    if (image.isNull())
        return {};
    const std::uint64_t imageHandle = m_database.object(image)->handle();
    m_database.appendObject({GroupPair(0, "IMAGEDEF_REACTOR"), GroupPair(5, handleText(reactorHandle)),
                             GroupPair(100, "AcDbRasterImageDefReactor"), GroupPair(90, "2"),
                             GroupPair(330, handleText(imageHandle))},
                            imageHandle);
    linkReactor(definition, reactorHandle);
    return image;
}

ObjectId RasterImages::definitionOf(ObjectId image) const
{
    const DbObject* found = m_database.object(image);
    if (!found || found->isErased() || !found->isType("IMAGE"))
        return {};
    return m_database.idOfHandle(found->handleAt(340, kImageClass).value_or(0));
}

void RasterImages::erase(ObjectId image)
{
    const DbObject* found = m_database.object(image);
    if (!found || found->isErased() || !found->isType("IMAGE"))
        return;
    // Both links are read before the image is erased, because definitionOf answers null for an
    // erased image.
    const std::uint64_t reactorHandle = found->handleAt(360, kImageClass).value_or(0);
    const ObjectId definition = definitionOf(image);
    m_database.erase(image);
    const ObjectId reactor = m_database.idOfHandle(reactorHandle);
    // The handle may name nothing or some other object; then that object and the definition's list
    // are left alone. The definition itself stays even when its last image goes.
    if (const DbObject* linked = m_database.object(reactor); linked && linked->isType("IMAGEDEF_REACTOR")) {
        m_database.erase(reactor);
        unlinkReactor(definition, reactorHandle);
    }
}

void RasterImages::linkReactor(ObjectId definition, std::uint64_t reactorHandle)
{
    // The definition is used without a null test, so callers must have checked it, as place does.
    // Inserting at the closing brace moves it back by one and keeps the handles in the order they
    // were added.
    const std::size_t end = reactorsEnd(*m_database.object(definition));
    if (end != std::string::npos)
        m_database.openForChange(definition)->insertPairs(end, {GroupPair(330, handleText(reactorHandle))});
}

void RasterImages::unlinkReactor(ObjectId definition, std::uint64_t reactorHandle)
{
    const DbObject* found = m_database.object(definition);
    const std::size_t end = found ? reactorsEnd(*found) : std::string::npos;
    if (end == std::string::npos)
        return;
    const std::string wanted = handleText(reactorHandle);
    // Walks back from the closing brace and ends at the first pair that is not a 330, the opening
    // one. With the braces at 2 and 5, it looks at 4, then 3, and stops at 2. The test comes
    // before the decrement, so the unsigned index cannot wrap inside the loop.
    for (std::size_t at = end; at-- > 0 && found->pairs()[at].code == 330;) {
        // Handles are hexadecimal text, and a file may spell them in either case.
        if (ValueText::equalsNoCase(found->pairs()[at].value, wanted)) {
            // One entry is removed and the loop left at once, as the indices behind it have
            // shifted.
            m_database.openForChange(definition)->erasePairs(at, 1);
            return;
        }
    }
}

} // namespace kelto::drawkit
