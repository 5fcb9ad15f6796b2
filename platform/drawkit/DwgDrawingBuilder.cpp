/*
 * Turns the JSON reply of a DWG reader into a Database, or refuses the whole reply with a message
 * that says where it went wrong. The free helpers read values out of the reply, check type and
 * range, and throw a Refusal; Builder uses them while it fills the tables, blocks, layouts and
 * header of a newly created drawing. Order matters: tables come before blocks, and all blocks
 * before their entities, because references are checked against what the drawing already holds.
 * Kinds kept as DXF pairs or left out are counted, and the counts become the warning stored on the
 * finished drawing.
 */
#include "platform/drawkit/DwgDrawingBuilder.h"

#include "platform/drawkit/BlockReference.h"
#include "platform/drawkit/Database.h"
#include "platform/drawkit/Dictionary.h"
#include "platform/drawkit/EntityFactory.h"
#include "platform/drawkit/RecordFactory.h"
#include "platform/drawkit/ValueText.h"
#include "shared/json/BoundedJson.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <stdexcept>
#include <unordered_set>

namespace kelto::drawkit {

namespace {

using Value = rapidjson::Value;

// Compared for equality with the reply's "format", so a reply with any other number at the end is
// refused before anything is built.
constexpr std::string_view kFormat = "kelto-dwgread 1";
// The flags of a layer record that the reader carries.
constexpr int kFrozenLayer = 1;
constexpr int kLockedLayer = 4;
// More than any drawing holds; a count beyond it is a damaged reply.
constexpr rapidjson::SizeType kMaxItems = 10'000'000;

// A check that failed, with where in the reply it failed.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Puts the place before the fault. A circle without a radius gives blocks[2].entities[5]: has no
// "radius"; one whose radius is a text gives blocks[2].entities[5].radius: is not a finite number.
// Being noreturn, it lets the callers go on after a check without an else branch.
[[noreturn]] void refuse(const std::string& where, const std::string& what)
{
    throw Refusal(where + ": " + what);
}

// The reference returned points into the parsed document and is valid only as long as that
// document lives. A missing member is a refusal, never a default, so what reads through here is
// mandatory in the reply.
const Value& member(const Value& object, const char* name, const std::string& where)
{
    // FindMember may only be called on an object; RapidJSON asserts otherwise, so this test has to
    // come first.
    if (!object.IsObject())
        refuse(where, "is not an object");
    const auto found = object.FindMember(name);
    if (found == object.MemberEnd())
        refuse(where, std::string("has no \"") + name + "\"");
    return found->value;
}

// A text of the reply: control characters other than TAB are no part of any
// drawing's text and would reach the file's structure.
std::string checkedText(const Value& value, const std::string& where)
{
    if (!value.IsString())
        refuse(where, "is not a text");
    // Built with the explicit length, so that a NUL inside the text is kept and found by the check
    // below instead of silently cutting the text short.
    std::string text(value.GetString(), value.GetStringLength());
    const auto control = std::find_if(text.begin(), text.end(), [](char c) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative and would count as less
        // than 0x20: 0xC3 would be -61. The cast makes it 195, so only real control characters are
        // caught.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t';
    });
    if (control != text.end())
        refuse(where, "holds the control character " + std::to_string(static_cast<unsigned char>(*control)));
    return text;
}

std::string textOf(const Value& object, const char* name, const std::string& where)
{
    return checkedText(member(object, name, where), where + "." + name);
}

// Codes that tie an object to others by handle: the drawing gives kept
// entities handles and owners of its own, so these would duplicate or dangle.
bool isStructuralCode(int code)
{
    // In DXF, 5 and 105 carry an object's own handle, 330 and 360 point to other objects, and 102
    // opens and closes the groups that hold such pointers.
    return code == 5 || code == 105 || code == 102 || code == 330 || code == 360;
}

double numberOf(const Value& object, const char* name, const std::string& where)
{
    const Value& value = member(object, name, where);
    // The type is tested first because GetDouble asserts on anything but a number. Integers in the
    // reply pass too and are converted.
    if (!value.IsNumber() || !std::isfinite(value.GetDouble()))
        refuse(where + "." + name, "is not a finite number");
    return value.GetDouble();
}

int integerOf(const Value& object, const char* name, const std::string& where)
{
    const double number = numberOf(object, name, where);
    // Accepts 3 and 3.0 alike but refuses 2.5, whose floor is 2. The limit is symmetric, so
    // -2147483648 is refused as well: the cast cannot overflow, and callers may take std::abs of
    // the result.
    if (number != std::floor(number) || std::fabs(number) > 2147483647.0)
        refuse(where + "." + name, "is not a whole number");
    return static_cast<int>(number);
}

bool flagOf(const Value& object, const char* name, const std::string& where)
{
    const Value& value = member(object, name, where);
    if (!value.IsBool())
        refuse(where + "." + name, "is not true or false");
    return value.GetBool();
}

const Value& arrayOf(const Value& object, const char* name, const std::string& where)
{
    const Value& value = member(object, name, where);
    if (!value.IsArray())
        refuse(where + "." + name, "is not a list");
    if (value.Size() > kMaxItems)
        refuse(where + "." + name, "holds more than " + std::to_string(kMaxItems) + " items");
    return value;
}

Point3 pointIn(const Value& value, const std::string& where)
{
    // The third number may be left out and is then 0: [5, 7] becomes (5, 7, 0). Callers also use
    // this for triples that are not places, such as an insert's scale or a vertex with an extra
    // number.
    if (!value.IsArray() || value.Size() < 2 || value.Size() > 3)
        refuse(where, "is not a point of two or three numbers");
    double coordinates[3] = {0.0, 0.0, 0.0};
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
        if (!value[i].IsNumber() || !std::isfinite(value[i].GetDouble()))
            refuse(where, "has a coordinate that is not a finite number");
        coordinates[i] = value[i].GetDouble();
    }
    return Point3{coordinates[0], coordinates[1], coordinates[2]};
}

Point3 pointOf(const Value& object, const char* name, const std::string& where)
{
    return pointIn(member(object, name, where), where + "." + name);
}

// In 1/100 mm, or -1 by layer, -2 by block, -3 the default.
int lineWeightOf(const Value& object, const std::string& where)
{
    const int weight = integerOf(object, "lineWeight", where);
    // Only the range is checked: 12 passes although it need not be one of the format's standard
    // weights, while -4 and 212 are refused.
    if (weight < -3 || weight > 211)
        refuse(where, "has the line weight " + std::to_string(weight) + ", not one from -3 to 211");
    return weight;
}

// The pairs with the first value of `code` replaced, in the part of the
// subclass named (empty: anywhere).
EntityFactory::Pairs withValue(EntityFactory::Pairs pairs, int code, std::string value,
                               std::string_view subclass = {})
{
    auto from = pairs.begin();
    // The search starts at the subclass marker, a pair of code 100, and runs from there to the end
    // of the list. If the marker is missing, the start is the end and nothing is replaced.
    if (!subclass.empty())
        from = std::find_if(pairs.begin(), pairs.end(),
                            [subclass](const GroupPair& pair) { return pair.code == 100 && pair.value == subclass; });
    // Only replaces, never adds: when the code does not occur, the pairs come back unchanged. The
    // caller therefore has to pass pairs that already hold the code.
    const auto found = std::find_if(from, pairs.end(), [code](const GroupPair& pair) { return pair.code == code; });
    if (found != pairs.end())
        found->value = std::move(value);
    return pairs;
}

std::string itemWhere(const std::string& list, rapidjson::SizeType index)
{
    // Names nest as the callers descend: itemWhere("blocks", 2) gives blocks[2], and with
    // ".entities" appended and index 5 it gives blocks[2].entities[5].
    return list + "[" + std::to_string(index) + "]";
}

bool isLayoutSpace(const std::string& name)
{
    // Matches the two whole names, in any case. A further sheet's block such as *Paper_Space0 does
    // not match and is treated like an ordinary block.
    return ValueText::equalsNoCase(name, "*Model_Space") || ValueText::equalsNoCase(name, "*Paper_Space");
}

// Serves one reply: build() hands the database away at its end, while the counts stay behind for
// warning(). It keeps only a reference to the parsed reply, so the document must outlive it.
class Builder {
public:
    explicit Builder(const Value& root) : m_root(root) {}

    std::unique_ptr<Database> build();
    // The kinds kept as pairs or left out, for the caller.
    std::string warning() const;

private:
    void checkFormat();
    void addLayers();
    void addLineTypes();
    void addTextStyles();
    void addDimensionStyles();
    void addBlocks();
    void fillBlocks();
    void setHeader();
    void addLayouts();
    void addLayout(const EntityFactory::Pairs& sheet, ObjectId dictionary, const Value& layout,
                   const std::string& where);

    void addEntity(ObjectId record, const Value& entity, const std::string& where);
    EntityFactory::Look lookOf(const Value& entity, const std::string& where);
    std::string knownName(const Value& entity, const char* name, std::string_view table, const std::string& where);
    // Encodes a text for use in pairs. Calls that take a name, such as findRecord, addLayer or
    // createBlock, get it unencoded, so a text must pass through here exactly when it goes into
    // pairs or a header value. Needs m_database, which checkFormat creates.
    std::string raw(const std::string& utf8) const { return m_database->encodeText(utf8); }
    void addInsert(ObjectId record, const EntityFactory::Look& look, const Value& entity, const std::string& where);
    void addPolyline(ObjectId record, const EntityFactory::Look& look, const Value& entity, const std::string& where);
    void keepPairs(ObjectId record, const std::string& type, const Value& entity, const std::string& where);
    EntityFactory::Pairs attributeOf(const Value& attribute, const std::string& where);
    std::vector<EntityFactory::HatchPath> hatchPaths(const Value& entity, const std::string& where);
    EntityFactory::HatchPattern hatchPattern(const Value& entity, const std::string& where);
    ObjectId append(ObjectId record, EntityFactory::Pairs pairs, const std::string& where);

    const Value& m_root;
    // Null until checkFormat has run and again after build() has returned; the other steps use it
    // without a test.
    std::unique_ptr<Database> m_database;
    // Counts by entity type, for the warning: m_kept for entities stored as their DXF pairs,
    // m_leftOut for entities and hatch edges that did not get into the drawing.
    std::map<std::string, int> m_kept;
    std::map<std::string, int> m_leftOut;
};

// Has to run before every other step, since it creates the database they fill. It also establishes
// that the root is an object.
void Builder::checkFormat()
{
    if (!m_root.IsObject())
        refuse("the reply", "is not an object");
    if (textOf(m_root, "format", "the reply") != kFormat)
        refuse("the reply", "is not in the format " + std::string(kFormat));
    const std::string version = textOf(m_root, "version", "the reply");
    // The comparison is by characters, which orders these names correctly because they differ only
    // in digits at the same places. The length test stops names such as AC10155, which would
    // otherwise sort between the two limits.
    if (version < "AC1015" || version > "AC1032" || version.size() != 6)
        refuse("the reply", "names the version '" + version + "', not one from AC1015 to AC1032");
    const std::string codePage = textOf(m_root, "codePage", "the reply");
    // ANSI_1252 passes, while a name with a space, a quote or more than 32 characters does not.
    // The empty case is tested separately because all_of is true for an empty range.
    const bool plainName = !codePage.empty() && codePage.size() <= 32 &&
                           std::all_of(codePage.begin(), codePage.end(), [](char c) {
                               return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                           });
    if (!plainName)
        refuse("the reply", "names a code page that is not a plain name");
    // A name can pass the range test and still be none the kit writes, AC1016 for instance being
    // within the limits; a null result here is turned into a refusal, so later steps can rely on
    // the database.
    m_database = Database::createNew(version, codePage);
    if (!m_database)
        refuse("the reply", "names the version '" + version + "', which the kit does not write");
}

void Builder::addLayers()
{
    const Value& layers = arrayOf(m_root, "layers", "the reply");
    for (rapidjson::SizeType i = 0; i < layers.Size(); ++i) {
        const std::string where = itemWhere("layers", i);
        const std::string name = textOf(layers[i], "name", where);
        if (name.empty())
            refuse(where, "has no name");
        int color = integerOf(layers[i], "color", where);
        // A layer that is off is stored with a negative colour, so 7 becomes -7. Taking abs first
        // keeps a colour that is already negative from being turned on again.
        if (flagOf(layers[i], "off", where))
            color = -std::abs(color);
        const std::string lineType = textOf(layers[i], "lineType", where);
        // The bits add up: a layer that is both frozen and locked gets 1 | 4 = 5, a plain one 0.
        const int flags = (flagOf(layers[i], "frozen", where) ? kFrozenLayer : 0) |
                          (flagOf(layers[i], "locked", where) ? kLockedLayer : 0);
        const int weight = lineWeightOf(layers[i], where);
        // A layer that is found is rewritten and not refused, so of two entries with one name the
        // later one decides. A new layer takes the same path after it is added, because addLayer
        // is given neither flags nor line weight.
        ObjectId existing = m_database->findRecord("LAYER", name);
        if (existing.isNull())
            existing = m_database->addLayer(name, color, lineType.empty() ? "Continuous" : lineType);
        // Code 390 refers to the plot style. It is copied out before the pairs are replaced,
        // because the new record is built from scratch and would lose the one the layer had.
        const std::string plotStyle(m_database->object(existing)->value(390));
        auto record = RecordFactory::layer(raw(name), color, raw(lineType.empty() ? "Continuous" : lineType), plotStyle);
        record = withValue(std::move(record), 70, ValueText::fromInteger(flags));
        m_database->replacePairs(existing, withValue(std::move(record), 370, ValueText::fromInteger(weight)));
    }
}

void Builder::addLineTypes()
{
    const Value& types = arrayOf(m_root, "lineTypes", "the reply");
    for (rapidjson::SizeType i = 0; i < types.Size(); ++i) {
        const std::string where = itemWhere("lineTypes", i);
        const std::string name = textOf(types[i], "name", where);
        const std::string description = textOf(types[i], "description", where);
        // A line type the drawing already has keeps its definition, and nameless ones are skipped.
        // The texts are still read first, so a malformed entry is refused even when it would not
        // be used.
        if (!name.empty() && m_database->findRecord("LTYPE", name).isNull())
            m_database->addRecord("LTYPE", RecordFactory::linetype(raw(name), raw(description)));
    }
}

void Builder::addTextStyles()
{
    const Value& styles = arrayOf(m_root, "textStyles", "the reply");
    for (rapidjson::SizeType i = 0; i < styles.Size(); ++i) {
        const std::string where = itemWhere("textStyles", i);
        const std::string name = textOf(styles[i], "name", where);
        const std::string font = textOf(styles[i], "font", where);
        const std::string bigFont = textOf(styles[i], "bigFont", where);
        const double height = numberOf(styles[i], "height", where);
        const double widthFactor = numberOf(styles[i], "widthFactor", where);
        // The skip comes after all members are read, so nameless records must be well formed too.
        if (name.empty())
            continue;  // shape files have nameless style records
        const ObjectId existing = m_database->findRecord("STYLE", name);
        // Unlike line types and dimension styles, a text style that exists is overwritten with the
        // reply's font and sizes. The branches differ in encoding: addTextStyle gets the plain
        // texts, the record's pairs the encoded ones.
        if (existing.isNull())
            m_database->addTextStyle(name, font, bigFont, height, widthFactor);
        else
            m_database->replacePairs(existing,
                                     RecordFactory::textStyle(raw(name), raw(font), raw(bigFont), height, widthFactor));
    }
}

void Builder::addDimensionStyles()
{
    const Value& styles = arrayOf(m_root, "dimensionStyles", "the reply");
    for (rapidjson::SizeType i = 0; i < styles.Size(); ++i) {
        const std::string name = textOf(styles[i], "name", itemWhere("dimensionStyles", i));
        // Only the name is taken from the reply; the other values are those RecordFactory gives a
        // dimension style. An existing style is left as it is.
        if (!name.empty() && m_database->findRecord("DIMSTYLE", name).isNull())
            m_database->addRecord("DIMSTYLE", RecordFactory::dimensionStyle(raw(name)));
    }
}

// All blocks first, so that references find them whatever the order.
void Builder::addBlocks()
{
    const Value& blocks = arrayOf(m_root, "blocks", "the reply");
    for (rapidjson::SizeType i = 0; i < blocks.Size(); ++i) {
        const std::string where = itemWhere("blocks", i);
        const std::string name = textOf(blocks[i], "name", where);
        const Point3 base = pointOf(blocks[i], "basePoint", where);
        // The result is dropped on purpose: the call checks that the list is there, which
        // fillBlocks then takes for granted.
        arrayOf(blocks[i], "entities", where);
        if (name.empty())
            refuse(where, "has no name");
        // The new drawing may bring its model and paper space with it, so these two may be found
        // already and are simply filled later; their base point from the reply is not used. Any
        // other name found here is a duplicate, and filling one block from two entries would mix
        // their contents.
        if (!m_database->findBlock(name).isNull()) {
            if (!isLayoutSpace(name))
                refuse(where, "names the block " + name + " a second time");
            continue;
        }
        m_database->createBlock(name, base);
    }
    if (m_database->modelSpace().isNull())
        refuse("blocks", "has no *Model_Space");
}

void Builder::fillBlocks()
{
    // Uses operator[] without checks, here and for the entities, which is valid only because
    // addBlocks has verified both. RapidJSON asserts on a member that is missing.
    const Value& blocks = m_root["blocks"];
    for (rapidjson::SizeType i = 0; i < blocks.Size(); ++i) {
        const std::string where = itemWhere("blocks", i);
        // The block is looked up by name again, as addBlocks keeps no list of what it created.
        const ObjectId record = m_database->findBlock(textOf(blocks[i], "name", where));
        const Value& entities = blocks[i]["entities"];
        for (rapidjson::SizeType e = 0; e < entities.Size(); ++e)
            addEntity(record, entities[e], itemWhere(where + ".entities", e));
    }
}

// The drawing's own sheets, by their names, tab orders, blocks and limits.
// The reader gives no plot settings: each sheet takes the new drawing's.
void Builder::addLayouts()
{
    const Value& layouts = arrayOf(m_root, "layouts", "the reply");
    const ObjectId newSheet = m_database->findLayout("Layout1");
    const ObjectId dictionary = Dictionary(*m_database, m_database->rootDictionary()).find("ACAD_LAYOUT");
    if (newSheet.isNull() || dictionary.isNull())
        refuse("layouts", "cannot be kept: the new drawing has no sheet to take them");
    // A copy, taken before Layout1 may be removed below; it is the template for each sheet that
    // addLayout makes.
    const EntityFactory::Pairs sheet = m_database->object(newSheet)->pairs();
    // The drawing's own sheet of the paper space takes the new one's place.
    for (rapidjson::SizeType i = 0; i < layouts.Size(); ++i) {
        const std::string where = itemWhere("layouts", i);
        // Done in a pass of its own, ahead of the additions: the sheet for the paper space may
        // come last in the list, while an earlier one may already be called Layout1 and would
        // collide with the name. If no layout uses the paper space, Layout1 stays.
        if (m_database->findBlock(textOf(layouts[i], "block", where)) == m_database->paperSpace()) {
            Dictionary(*m_database, dictionary).remove("Layout1");
            break;
        }
    }
    for (rapidjson::SizeType i = 0; i < layouts.Size(); ++i)
        addLayout(sheet, dictionary, layouts[i], itemWhere("layouts", i));
}

void Builder::addLayout(const EntityFactory::Pairs& sheet, ObjectId dictionary, const Value& layout,
                        const std::string& where)
{
    const std::string name = textOf(layout, "name", where);
    const int tabOrder = integerOf(layout, "tabOrder", where);
    // knownName refuses a block the drawing lacks but returns the name encoded for pairs, so it is
    // decoded again for the lookup.
    const ObjectId block =
        m_database->findBlock(m_database->decodeText(knownName(layout, "block", "BLOCK_RECORD", where)));
    const Point3 lower = pointOf(layout, "lowerLimit", where);
    const Point3 upper = pointOf(layout, "upperLimit", where);
    // Checked before the name, so the model layout is never refused for being there already. Its
    // members have still been read and must be valid.
    if (block == m_database->modelSpace())
        return;  // the model tab is the new drawing's own
    // Because each sheet is registered as soon as it is made, this also catches two layouts of the
    // reply that share a name.
    if (name.empty() || !m_database->findLayout(name).isNull())
        refuse(where, "names the layout '" + name + "' that is empty or there already");
    EntityFactory::Pairs pairs = sheet;
    const struct {
        int code;
        std::string value;
    } values[] = {{1, raw(name)},
                  {71, ValueText::fromInteger(tabOrder)},
                  {10, ValueText::fromReal(lower.x)},
                  {20, ValueText::fromReal(lower.y)},
                  {11, ValueText::fromReal(upper.x)},
                  {21, ValueText::fromReal(upper.y)},
                  {330, ValueText::fromHandle(m_database->object(block)->handle())}};
    // A layout's pairs repeat some codes: 330 stands first for the owner, and again after the
    // AcDbLayout marker for the sheet's block; code 1 also occurs among the plot settings.
    // Starting at the marker changes the layout's own values and leaves the earlier ones alone.
    for (const auto& value : values)
        pairs = withValue(std::move(pairs), value.code, value.value, "AcDbLayout");
    const ObjectId added = m_database->appendObject(std::move(pairs), m_database->object(dictionary)->handle());
    Dictionary(*m_database, dictionary).set(name, added);
    // The link runs both ways: the layout names its block under 330, and the block record names
    // its layout under 340. Both must be set together, and the second only now, when the new
    // layout has a handle.
    m_database->replacePairs(block, withValue(m_database->object(block)->pairs(), 340,
                                              ValueText::fromHandle(m_database->object(added)->handle())));
}

void Builder::setHeader()
{
    const Value& header = member(m_root, "header", "the reply");
    for (const char* name : {"INSBASE", "EXTMIN", "EXTMAX"})
        m_database->setHeaderPoint(std::string("$") + name, pointOf(header, name, "header"));
    m_database->setHeaderValue("$LTSCALE", 40, ValueText::fromReal(numberOf(header, "LTSCALE", "header")));
    m_database->setHeaderValue("$TILEMODE", 70, ValueText::fromInteger(integerOf(header, "TILEMODE", "header")));
    m_database->setHeaderValue("$MEASUREMENT", 70, ValueText::fromInteger(integerOf(header, "MEASUREMENT", "header")));
    m_database->setHeaderValue("$INSUNITS", 70, ValueText::fromInteger(integerOf(header, "INSUNITS", "header")));
    // Each variable goes with the table its name is looked up in and the group code its value is
    // written under. The tables must be filled before this runs, or the reply's current layer and
    // styles would not be found.
    const struct {
        const char* name;
        std::string_view table;
        int code;
    } current[] = {{"CLAYER", "LAYER", 8}, {"TEXTSTYLE", "STYLE", 7}, {"DIMSTYLE", "DIMSTYLE", 2}};
    for (const auto& variable : current) {
        const std::string name = textOf(header, variable.name, "header");
        // A current record the drawing lacks leaves the new drawing's own.
        if (!m_database->findRecord(variable.table, name).isNull())
            m_database->setHeaderValue(std::string("$") + variable.name, variable.code, raw(name));
    }
}

EntityFactory::Look Builder::lookOf(const Value& entity, const std::string& where)
{
    EntityFactory::Look look;
    // An unknown layer stops the build, whereas an unknown line type below only leaves the look's
    // default in place.
    look.layer = knownName(entity, "layer", "LAYER", where);
    look.color = integerOf(entity, "color", where);
    // 0 means by block and 256 by layer, so the range is wider than the 255 palette colours. A
    // negative number, which on a layer means off, is not valid on an entity.
    if (look.color < 0 || look.color > 257)
        refuse(where, "has the colour " + std::to_string(look.color) + ", not one from 0 to 257");
    const std::string lineType = textOf(entity, "lineType", where);
    if (!lineType.empty() && !m_database->findRecord("LTYPE", lineType).isNull())
        look.lineType = raw(lineType);
    look.trueColor = integerOf(entity, "trueColor", where);
    // -1 lies outside the 24-bit range 0 to 16777215 and so cannot be mistaken for black, which is
    // 0.
    if (look.trueColor < -1 || look.trueColor > 0xFFFFFF)
        refuse(where, "has the true colour " + std::to_string(look.trueColor) + ", not -1 or one of 24 bits");
    look.lineWeight = lineWeightOf(entity, where);
    look.lineTypeScale = numberOf(entity, "lineTypeScale", where);
    look.visible = flagOf(entity, "visible", where);
    return look;
}

// For references that must resolve: the table is searched with the plain name, and the encoded
// form is returned, ready for pairs. Callers that need the plain name again have to decode it.
std::string Builder::knownName(const Value& entity, const char* name, std::string_view table,
                               const std::string& where)
{
    const std::string value = textOf(entity, name, where);
    if (m_database->findRecord(table, value).isNull())
        refuse(where, std::string("names the ") + name + " '" + value + "' that the drawing does not have");
    return raw(value);
}

// Turns a null id into a refusal, so callers can use the returned id for sub-entities without
// testing it.
ObjectId Builder::append(ObjectId record, EntityFactory::Pairs pairs, const std::string& where)
{
    const ObjectId entity = m_database->appendEntity(record, std::move(pairs));
    if (entity.isNull())
        refuse(where, "could not be placed in its block");
    return entity;
}

// An attribute has a layer, colour and line type of its own, so it is given its own look and not
// that of its insert.
EntityFactory::Pairs Builder::attributeOf(const Value& attribute, const std::string& where)
{
    const EntityFactory::Look look = lookOf(attribute, where);
    return EntityFactory::attribute(look, raw(textOf(attribute, "tag", where)), raw(textOf(attribute, "text", where)),
                                    pointOf(attribute, "position", where), numberOf(attribute, "height", where),
                                    numberOf(attribute, "widthFactor", where), numberOf(attribute, "rotation", where),
                                    knownName(attribute, "style", "STYLE", where),
                                    integerOf(attribute, "fieldLength", where));
}

void Builder::addInsert(ObjectId record, const EntityFactory::Look& look, const Value& entity, const std::string& where)
{
    const std::string block = knownName(entity, "block", "BLOCK_RECORD", where);
    const Value& scale = member(entity, "scale", where);
    // The insert is placed before its attributes because they are appended under its id. Its block
    // only has to exist, not to be filled, so a block may be inserted ahead of its own entry in
    // the list.
    const ObjectId reference =
        append(record, EntityFactory::blockReference(look, block, pointOf(entity, "position", where),
                                                     pointIn(scale, where + ".scale"), numberOf(entity, "rotation", where)),
               where);
    const Value& attributes = arrayOf(entity, "attributes", where);
    for (rapidjson::SizeType i = 0; i < attributes.Size(); ++i) {
        const std::string at = itemWhere(where + ".attributes", i);
        if (m_database->appendSubEntity(reference, attributeOf(attributes[i], at)).isNull())
            refuse(at, "could not be added to its insert");
    }
}

void Builder::addPolyline(ObjectId record, const EntityFactory::Look& look, const Value& entity,
                          const std::string& where)
{
    // Only the value 3 means a polyline in space; any other whole number is taken as flat. The
    // same flag goes to the head and to each vertex, which have to agree.
    const bool threeD = integerOf(entity, "space", where) == 3;
    const ObjectId head = append(record, EntityFactory::polylineHead(look, threeD, flagOf(entity, "closed", where)), where);
    const Value& vertices = arrayOf(entity, "vertices", where);
    for (rapidjson::SizeType i = 0; i < vertices.Size(); ++i) {
        const Point3 corner = pointIn(vertices[i], itemWhere(where + ".vertices", i));
        m_database->appendSubEntity(head, EntityFactory::vertex(look, corner, threeD));
    }
}

// The DXF pairs of a kind the kit does not build itself: a type pair first,
// then codes the format knows with their value texts.
void Builder::keepPairs(ObjectId record, const std::string& type, const Value& entity, const std::string& where)
{
    const Value& pairs = arrayOf(entity, "pairs", where);
    EntityFactory::Pairs kept;
    for (rapidjson::SizeType i = 0; i < pairs.Size(); ++i) {
        const std::string at = itemWhere(where + ".pairs", i);
        const Value& pair = pairs[i];
        // IsInt comes before GetInt, and the size before the indexing, since each asserts when its
        // condition does not hold. A group code written as 8.0 is not an int for RapidJSON and is
        // refused.
        if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsInt() || !pair[1].IsString())
            refuse(at, "is not a pair of a group code and a text");
        const int code = pair[0].GetInt();
        // The two tests must agree: the first pair has code 0, and no other pair has. Code 0
        // starts a new object in DXF, so a second one would split the entity in two: at i = 0 code
        // 8 is refused, at i = 3 code 0 is. 1071 is the highest group code.
        if (code < 0 || code > 1071 || (i == 0) != (code == 0))
            refuse(at, "has the group code " + std::to_string(code) + " out of place");
        if (isStructuralCode(code))
            refuse(at, "has the group code " + std::to_string(code) + ", which ties it to other objects");
        std::string value = checkedText(pair[1], at);
        // The layer name is encoded here like any other name in pairs, and decoded again for the
        // lookup after the loop, which takes plain names.
        if (code == 8)
            value = raw(value);
        kept.emplace_back(code, std::move(value));
    }
    // An empty list is refused here too; the test for it must come first because front() needs an
    // element.
    if (kept.empty() || kept.front().value != type)
        refuse(where, "does not begin with its type");
    if (m_database->findRecord("LAYER", m_database->decodeText(kept.size() > 2 ? kept[2].value : "")).isNull())
        refuse(where, "names a layer that the drawing does not have");
    append(record, std::move(kept), where);
    ++m_kept[type];
}

std::vector<EntityFactory::HatchPath> Builder::hatchPaths(const Value& entity, const std::string& where)
{
    std::vector<EntityFactory::HatchPath> paths;
    const Value& list = arrayOf(entity, "paths", where);
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string at = itemWhere(where + ".paths", i);
        EntityFactory::HatchPath path;
        // What decides is whether "vertices" is present: with it the path is a polyline, without
        // it a list of edges. An item that is no object goes to the second branch, where arrayOf
        // refuses it.
        if (list[i].IsObject() && list[i].HasMember("vertices")) {
            path.isPolyline = true;
            path.closed = flagOf(list[i], "closed", at);
            const Value& vertices = arrayOf(list[i], "vertices", at);
            for (rapidjson::SizeType v = 0; v < vertices.Size(); ++v) {
                const Point3 corner = pointIn(vertices[v], itemWhere(at + ".vertices", v));
                // The third number travels with the corner and is 0 when the reply gives only two.
                path.vertices.push_back({corner.x, corner.y, corner.z});
            }
        } else {
            const Value& edges = arrayOf(list[i], "edges", at);
            for (rapidjson::SizeType e = 0; e < edges.Size(); ++e) {
                const std::string edgeWhere = itemWhere(at + ".edges", e);
                EntityFactory::HatchEdge edge;
                if (edges[e].IsObject() && edges[e].HasMember("line")) {
                    const Value& ends = arrayOf(edges[e], "line", edgeWhere);
                    if (ends.Size() != 2)
                        refuse(edgeWhere, "is a line without two ends");
                    edge.start = pointIn(ends[0], edgeWhere);
                    edge.end = pointIn(ends[1], edgeWhere);
                } else if (edges[e].IsObject() && edges[e].HasMember("arc")) {
                    // Known to exist from the test above, but not yet to be an object; the reads
                    // below refuse it if it is not.
                    const Value& arc = edges[e]["arc"];
                    edge.isArc = true;
                    edge.center = pointOf(arc, "center", edgeWhere);
                    edge.radius = numberOf(arc, "radius", edgeWhere);
                    edge.startDegrees = numberOf(arc, "start", edgeWhere);
                    edge.endDegrees = numberOf(arc, "end", edgeWhere);
                    edge.counterClockwise = flagOf(arc, "counterClockwise", edgeWhere);
                } else {
                    // The boundary closes over an edge the kit cannot draw.
                    ++m_leftOut["HATCH boundary edge (ellipse or spline)"];
                    continue;
                }
                path.edges.push_back(edge);
            }
        }
        // The path is kept even if some or all of its edges were left out, so the number of paths
        // matches the reply.
        paths.push_back(std::move(path));
    }
    return paths;
}

// Called for solid hatches as well, so "patternAngle", "patternScale" and "patternLines" must be
// in the reply for each hatch; the list may be empty.
EntityFactory::HatchPattern Builder::hatchPattern(const Value& entity, const std::string& where)
{
    EntityFactory::HatchPattern pattern;
    pattern.angleDegrees = numberOf(entity, "patternAngle", where);
    pattern.scale = numberOf(entity, "patternScale", where);
    const Value& lines = arrayOf(entity, "patternLines", where);
    for (rapidjson::SizeType i = 0; i < lines.Size(); ++i) {
        const std::string at = itemWhere(where + ".patternLines", i);
        EntityFactory::HatchPatternLine line;
        line.angleDegrees = numberOf(lines[i], "angle", at);
        line.base = pointOf(lines[i], "base", at);
        line.offset = pointOf(lines[i], "offset", at);
        const Value& dashes = arrayOf(lines[i], "dashes", at);
        for (rapidjson::SizeType d = 0; d < dashes.Size(); ++d) {
            // Dashes are plain numbers in a list and not named members, so numberOf cannot read
            // them and its check is repeated here.
            if (!dashes[d].IsNumber() || !std::isfinite(dashes[d].GetDouble()))
                refuse(itemWhere(at + ".dashes", d), "is not a finite number");
            line.dashes.push_back(dashes[d].GetDouble());
        }
        pattern.lines.push_back(std::move(line));
    }
    return pattern;
}

void Builder::addEntity(ObjectId record, const Value& entity, const std::string& where)
{
    // Comes first also because it proves that the entity is an object; the HasMember calls below
    // would assert on anything else.
    const std::string type = textOf(entity, "type", where);
    // Marked by presence alone, whatever its value. The entity is counted and passed over before
    // its layer or geometry is read, so faults in those do not stop the build.
    if (entity.HasMember("unmodelled")) {
        ++m_leftOut[type];
        return;
    }
    if (entity.HasMember("pairs"))
        return keepPairs(record, type, entity, where);
    // Read only for the kinds built below. Entities kept as pairs have left already, as their
    // pairs carry layer and colour themselves.
    const EntityFactory::Look look = lookOf(entity, where);
    using namespace EntityFactory;
    if (type == "LINE") {
        // Arguments are evaluated in no fixed order, so when several members are bad, here and in
        // the calls below, which one the refusal names may vary between compilers.
        append(record, line(look, pointOf(entity, "start", where), pointOf(entity, "end", where)), where);
    } else if (type == "CIRCLE") {
        append(record, circle(look, pointOf(entity, "center", where), numberOf(entity, "radius", where)), where);
    } else if (type == "ARC") {
        append(record, arc(look, pointOf(entity, "center", where), numberOf(entity, "radius", where),
                           numberOf(entity, "start", where), numberOf(entity, "end", where)), where);
    } else if (type == "ELLIPSE") {
        append(record, ellipse(look, pointOf(entity, "center", where), pointOf(entity, "majorAxis", where),
                               numberOf(entity, "ratio", where), numberOf(entity, "start", where),
                               numberOf(entity, "end", where)), where);
    } else if (type == "POINT") {
        append(record, point(look, pointOf(entity, "position", where)), where);
    } else if (type == "SOLID") {
        const Value& corners = arrayOf(entity, "corners", where);
        std::vector<Point3> points;
        // Reads at most four corners; further ones are neither used nor checked. With three the
        // loop ends early, which the test below accepts.
        for (rapidjson::SizeType i = 0; i < corners.Size() && i < 4; ++i)
            points.push_back(pointIn(corners[i], itemWhere(where + ".corners", i)));
        if (points.size() < 3)
            refuse(where, "has fewer than three corners");
        append(record, solid(look, points), where);
    } else if (type == "LWPOLYLINE") {
        const Value& list = arrayOf(entity, "vertices", where);
        std::vector<BulgeVertex> vertices;
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            const Point3 corner = pointIn(list[i], itemWhere(where + ".vertices", i));
            // As in hatch paths, the third number belongs to the vertex and is not a height; the
            // height of the whole polyline comes from "elevation".
            vertices.push_back({corner.x, corner.y, corner.z});
        }
        append(record, bulgePolyline(look, vertices, flagOf(entity, "closed", where), numberOf(entity, "width", where),
                                     numberOf(entity, "elevation", where)), where);
    } else if (type == "POLYLINE") {
        addPolyline(record, look, entity, where);
    } else if (type == "TEXT") {
        // Rotation, width factor and justification are gathered here, apart from the position;
        // "alignment" must be given even for text that is not justified.
        TextPlacement placement;
        placement.rotationDegrees = numberOf(entity, "rotation", where);
        placement.widthFactor = numberOf(entity, "widthFactor", where);
        placement.horizontal = integerOf(entity, "horizontal", where);
        placement.vertical = integerOf(entity, "vertical", where);
        placement.alignment = pointOf(entity, "alignment", where);
        append(record, placedText(look, raw(textOf(entity, "text", where)), pointOf(entity, "position", where),
                                  numberOf(entity, "height", where), knownName(entity, "style", "STYLE", where),
                                  placement), where);
    } else if (type == "MTEXT") {
        append(record, multilineText(look, raw(textOf(entity, "text", where)), pointOf(entity, "position", where),
                                     numberOf(entity, "height", where), numberOf(entity, "width", where),
                                     knownName(entity, "style", "STYLE", where)), where);
    } else if (type == "INSERT") {
        addInsert(record, look, entity, where);
    } else if (type == "ATTDEF") {
        append(record, attributeDefinition(look, raw(textOf(entity, "tag", where)), raw(textOf(entity, "prompt", where)),
                                           raw(textOf(entity, "text", where)), pointOf(entity, "position", where),
                                           numberOf(entity, "height", where), integerOf(entity, "fieldLength", where)),
               where);
    } else if (type == "HATCH") {
        append(record, hatch(look, raw(textOf(entity, "pattern", where)), flagOf(entity, "solid", where),
                             hatchPaths(entity, where), hatchPattern(entity, where)), where);
    } else if (type == "DIMENSION") {
        DimensionData data;
        // Constraint dimensions of dynamic blocks have no block of their own.
        const bool unblocked = member(entity, "block", where).IsString() && entity["block"].GetStringLength() == 0;
        data.blockName = unblocked ? std::string() : knownName(entity, "block", "BLOCK_RECORD", where);
        data.style = raw(textOf(entity, "style", where));
        data.kind = integerOf(entity, "kind", where);
        data.definition = pointOf(entity, "definition", where);
        data.textPosition = pointOf(entity, "textPosition", where);
        data.text = raw(textOf(entity, "text", where));
        data.first = pointOf(entity, "first", where);
        data.second = pointOf(entity, "second", where);
        data.rotationDegrees = numberOf(entity, "rotation", where);
        append(record, dimension(look, data), where);
    } else if (type == "VIEWPORT") {
        ViewportData data;
        data.center = pointOf(entity, "center", where);
        data.width = numberOf(entity, "width", where);
        data.height = numberOf(entity, "height", where);
        data.number = integerOf(entity, "number", where);
        data.viewCenter = pointOf(entity, "viewCenter", where);
        data.viewHeight = numberOf(entity, "viewHeight", where);
        append(record, viewport(look, data), where);
    } else {
        // A kind unknown here is refused rather than dropped: the reader has to send its pairs or
        // mark it as unmodelled for the rest of the drawing to be accepted.
        refuse(where, "is of the kind '" + type + "' with neither data nor pairs");
    }
}

// Reads only the two counts, so it may be called after build() has given the database away, and
// must be, since before that they are empty. Without kept or left-out kinds the text is empty.
std::string Builder::warning() const
{
    // The map is sorted by kind, so equal drawings give equal texts: two of 3DFACE and one SPLINE
    // are listed as 3DFACE (2), SPLINE (1).
    const auto listed = [](const std::map<std::string, int>& kinds) {
        std::string text;
        for (const auto& [kind, count] : kinds)
            text += (text.empty() ? "" : ", ") + kind + " (" + std::to_string(count) + ")";
        return text;
    };
    std::string text;
    if (!m_kept.empty())
        text += "kept as their DXF data, not modelled: " + listed(m_kept);
    if (!m_leftOut.empty())
        text += std::string(text.empty() ? "" : "; ") + "left out, the kit cannot keep them: " + listed(m_leftOut);
    return text;
}

// Layers name line types, entities name layers, styles and blocks, layouts name blocks, and the
// header names current records, so each step finds what it refers to. Moving fillBlocks ahead of a
// table would make it refuse names that are in the reply.
std::unique_ptr<Database> Builder::build()
{
    checkFormat();
    addLineTypes();
    addLayers();
    addTextStyles();
    addDimensionStyles();
    addBlocks();
    fillBlocks();
    addLayouts();
    setHeader();
    // The explicit move is needed because a member is not moved implicitly on return, and a
    // unique_ptr cannot be copied.
    return std::move(m_database);
}

} // namespace

std::unique_ptr<Database> DwgDrawingBuilder::build(const std::string& json, DrawingError* error)
{
    rapidjson::Document document;
    // The depth limit is applied during parsing, and the same value is passed on to word the
    // error.
    const auto parsed = kelto::json::parseBoundedJson(document, json, kMaxDepth);
    if (parsed.IsError()) {
        if (error)
            *error = DrawingError{"the DWG reader's output is not JSON: " +
                                      kelto::json::describeJsonError(parsed, kMaxDepth), 0};
        return nullptr;
    }
    try {
        Builder builder(document);
        // Not null here: checkFormat refuses when no database could be created, and a refusal
        // leaves through the catch below, where the half-filled drawing is destroyed along with
        // the builder.
        auto database = builder.build();
        database->m_readFromDwg = true;
        database->m_readWarning = builder.warning();
        return database;
    } catch (const Refusal& refusal) {
        // The caller may pass no error and then learns of the failure only from the null result.
        // Only a Refusal is caught; other exceptions, such as running out of memory, go on to the
        // caller.
        if (error)
            *error = DrawingError{std::string("the DWG reader's output was refused: ") + refusal.what(), 0};
        return nullptr;
    }
}

} // namespace kelto::drawkit
