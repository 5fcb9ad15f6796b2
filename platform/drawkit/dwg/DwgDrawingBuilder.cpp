/*
 * Turns the DWG reader's JSON reply into a new database, or into an error that says where the
 * reply was refused. The builder first creates the drawing, then its table records, then the empty
 * blocks, and fills the blocks last, because entities name records and blocks that must exist by
 * then. Entities are translated by tables: the entity's type selects a `Kind`, whose rows each
 * write some group pairs. Nested items go through tables of their own, either inside the entity's
 * pairs or as sub-entities appended after it. A failed check throws, and the half-built database
 * goes with the builder.
 */
#include "platform/drawkit/dwg/DwgDrawingBuilder.h"

#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/Dictionary.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/db/RecordFactory.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/geometry/Angles.h"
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

// Compared as a whole with the reply's "format", so a reader and a kit of different format numbers
// do not work together.
constexpr std::string_view kFormat = "kelto-dwgread 2";
// The flags of a layer record that the reader carries.
constexpr int kFrozenLayer = 1;
// Both flags are bits of the layer's group 70 and are combined: a frozen and locked layer has 1 |
// 4 = 5.
constexpr int kLockedLayer = 4;
// More than any drawing holds; a count beyond it is a damaged reply.
constexpr rapidjson::SizeType kMaxItems = 10'000'000;

// A check that failed, with where in the reply it failed.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ends the whole conversion: `DwgDrawingBuilder::build` catches the Refusal and returns null.
// `where` is a path into the reply, so a message reads like "blocks[2].entities[5].layer: is not a
// text".
[[noreturn]] void refuse(const std::string& where, const std::string& what)
{
    throw Refusal(where + ": " + what);
}

// For members that must be there. Optional ones are looked up with `fieldOf`, `listIn` or
// `HasMember` first. The reference points into the parsed document and lives as long as it does.
const Value& member(const Value& object, const char* name, const std::string& where)
{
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
    // The length is passed along because a JSON string may hold a NUL, which would otherwise cut
    // the text short before the check below sees it.
    std::string text(value.GetString(), value.GetStringLength());
    const auto control = std::find_if(text.begin(), text.end(), [](char c) {
        // Without the cast the bytes of UTF-8 letters, 0x80 and above, would be negative where
        // char is signed and pass for control characters.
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

double numberOf(const Value& object, const char* name, const std::string& where)
{
    const Value& value = member(object, name, where);
    if (!value.IsNumber() || !std::isfinite(value.GetDouble()))
        refuse(where + "." + name, "is not a finite number");
    return value.GetDouble();
}

int integerOf(const Value& object, const char* name, const std::string& where)
{
    const double number = numberOf(object, name, where);
    // A JSON number written as 3.0 is accepted as 3 and 3.5 is refused. The range check comes
    // before the cast, since casting a double that does not fit an int is undefined.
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
    if (!value.IsArray() || value.Size() < 2 || value.Size() > 3)
        refuse(where, "is not a point of two or three numbers");
    // The third coordinate stays 0 when the reply gives two: [4, 5] becomes (4, 5, 0).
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

// Line weights come as the file's index; drawings name them in 1/100 mm,
// with -1 by layer, -2 by block and -3 the default, which an index the
// file does not use (24 to 28) also means.
int lineWeightOf(const Value& object, const char* name, const std::string& where)
{
    static constexpr int kWeights[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                       53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
    static constexpr int kByLayer = 29;
    static constexpr int kDefault = 31;
    // An absent field counts as index 31, the default weight. Indexes 0 to 23 select from the
    // table, so index 5 gives 18, that is 0.18 mm.
    const int index = object.HasMember(name) ? integerOf(object, name, where) : kDefault;
    if (index < 0 || index > kDefault)
        refuse(where + "." + name, "is the line weight " + std::to_string(index) + ", which no drawing has");
    if (index < static_cast<int>(std::size(kWeights)))
        return kWeights[index];
    // The formula maps 29, 30 and 31 to -1, -2 and -3: 29 - 30 - 1 = -2. The unused indexes 24 to
    // 28 take the first branch.
    return index < kByLayer ? -3 : kByLayer - index - 1;
}

// The pairs with the first value of `code` replaced, in the part of the
// subclass named (empty: anywhere).
EntityFactory::Pairs withValue(EntityFactory::Pairs pairs, int code, std::string value,
                               std::string_view subclass = {})
{
    // The search starts at the subclass marker and runs to the end of the list. If the marker or
    // the code is missing the pairs come back unchanged; nothing is added, so the caller's list
    // must already have the pair.
    auto from = pairs.begin();
    if (!subclass.empty())
        from = std::find_if(pairs.begin(), pairs.end(),
                            [subclass](const GroupPair& pair) { return pair.code == 100 && pair.value == subclass; });
    const auto found = std::find_if(from, pairs.end(), [code](const GroupPair& pair) { return pair.code == code; });
    if (found != pairs.end())
        found->value = std::move(value);
    return pairs;
}

std::string itemWhere(const std::string& list, rapidjson::SizeType index)
{
    return list + "[" + std::to_string(index) + "]";
}

bool isLayoutSpace(const std::string& name)
{
    return ValueText::equalsNoCase(name, "*Model_Space") || ValueText::equalsNoCase(name, "*Paper_Space");
}

class Builder;

// How one field of the package's object becomes group pairs.
struct Row;
// The writers below take a kind and a row, while a kind is itself made of rows that point to
// writers, hence the declarations ahead of the definitions.
struct Kind;
using Write = void (*)(Builder& builder, const Kind& kind, const Row& row, const Value& object,
                       EntityFactory::Pairs& pairs, const std::string& where);
using When = bool (*)(const Builder& builder, const Value& object);

// One line of a kind's mapping table: the package's field (none for a pair
// of the kit's own), the group code it becomes, how, and when.
struct Row {
    // Null for rows that do not read a field of their own, so it must be tested before it is
    // compared or turned into a string.
    const char* field;
    int code;
    Write write;
    // The fixed pair's value, the table of a name, or the kind of nested items.
    const char* parameter = nullptr;
    // Integer writers cast this to int. For the "unless plain" writers it is also the value that
    // is left out, so an absent field gives no pair there.
    double otherwise = 0.0;  // the value where the package gives none
    When when = nullptr;     // none: always
};

// The mapping table of one kind of the package's objects.
struct Kind {
    // The type written at group 0, which can differ from the key in `kinds`: "POLYLINE2D" and
    // "POLYLINE3D" both become POLYLINE. `addEntity` refuses a top-level object whose kind has
    // none.
    std::string dxfType;  // empty: a part of an entity, written inside it
    std::vector<Row> rows;
    bool modelled = true;  // false: kept as its DXF data, not modelled by the kit
    // Such an item must not carry look fields itself: `writeRows` refuses them, and `addEntity`
    // passes the parent as the source of the look. It cannot stand in a block on its own either.
    bool parentLook = false;  // a sub-entity drawn as its parent: layer, colour, ...
    // Asked by `items` when it writes the list and by `countOf` when it counts it, so the number
    // and the items agree.
    When keep = nullptr;      // none: every item is kept
};

const std::map<std::string, Kind>& kinds();

// Carries one reply through the conversion and serves one `build` call, which moves the database
// out. The writers are free functions that get the builder passed in, and use its public part to
// encode texts, look up names, report left-out items and queue sub-entities.
class Builder {
public:
    explicit Builder(const Value& root) : m_root(root) {}

    std::unique_ptr<Database> build();
    // The kinds kept as pairs or left out, and the fields the reader could
    // not name, for the caller.
    std::string warning() const;

    std::string raw(const std::string& utf8) const { return m_database->encodeText(utf8); }
    // Like `recordText`, but refuses the reply where the record is missing, so the result can be
    // written without a check.
    std::string knownName(const Value& object, const char* name, std::string_view table, const std::string& where);
    // The stored text of a record's name, or null where the drawing lacks it.
    const std::string* recordText(std::string_view table, const std::string& name);
    void leaveOut(const std::string& what) { ++m_leftOut[what]; }
    // Items written as sub-entities once their entity has been placed.
    void later(const Value& items, const std::string& kind) { m_subEntities.push_back({&items, kind}); }
    void writeRows(const Kind& kind, const Value& object, EntityFactory::Pairs& pairs, const std::string& where);

    // Shared between rows of one boundary path: `bulgeFlag` sets it and `isBulged` reads it for
    // each vertex. It holds because the path's table has the "hasBulge" row ahead of "vertices".
    bool bulged = false;  // the hatch boundary being written has bulges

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
    void checkFieldNames();

    void addEntity(ObjectId record, const Value& entity, const std::string& where);
    EntityFactory::Pairs pairsOf(const Kind& kind, const Value& object, const Value& look, const std::string& where);
    ObjectId append(ObjectId record, EntityFactory::Pairs pairs, const std::string& where);

    struct SubEntities {
        // Points into the parsed document, which is not changed while the builder works, so no
        // item is copied.
        const Value* items;
        std::string kind;
    };

    // Borrowed from the caller; the document has to outlive the builder.
    const Value& m_root;
    std::unique_ptr<Database> m_database;
    // Filled while an entity's pairs are written and emptied by `addEntity` once the entity has an
    // id to attach them to.
    std::vector<SubEntities> m_subEntities;
    // Entities that are in the drawing but not modelled, counted by type for the warning;
    // `m_leftOut` counts what is not in the drawing at all.
    std::map<std::string, int> m_kept;
    std::map<std::string, int> m_leftOut;
    std::vector<std::string> m_unnamedFields;
    // Names found, by table: entities name the same few records thousands
    // of times, and the tables are complete before any entity is built.
    std::map<std::string, std::map<std::string, std::string>, std::less<>> m_records;
};

// Null means absent, which the writers answer with a default. A field that is present but of the
// wrong type is still refused by the typed readers, so a default does not hide a malformed value.
const Value* fieldOf(const Value& object, const Row& row)
{
    const auto found = object.FindMember(row.field);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

std::string fieldWhere(const std::string& where, const Row& row)
{
    return where + "." + row.field;
}

double numberIn(const Value& object, const Row& row, const std::string& where)
{
    // An ELLIPSE without "axisRatio" gets the row's 1, for example, while one with a text there is
    // refused.
    return fieldOf(object, row) ? numberOf(object, row.field, where) : row.otherwise;
}

int integerIn(const Value& object, const Row& row, const std::string& where)
{
    return fieldOf(object, row) ? integerOf(object, row.field, where) : static_cast<int>(row.otherwise);
}

double degrees(double radians)
{
    return radians * 180.0 / kPi;
}

void addPoint(EntityFactory::Pairs& pairs, int code, const Point3& point, int dimensions = 3)
{
    // Coordinates of a point lie ten codes apart: code 11 gives 11, 21 and 31, and with two
    // dimensions just 11 and 21.
    const double coordinates[] = {point.x, point.y, point.z};
    for (int i = 0; i < dimensions; ++i)
        pairs.emplace_back(code + 10 * i, ValueText::fromReal(coordinates[i]));
}

Point3 pointIn(const Value& object, const Row& row, const std::string& where)
{
    return fieldOf(object, row) ? pointOf(object, row.field, where) : Point3{};
}

// The writers of the rows.

void fixedPair(Builder&, const Kind&, const Row& row, const Value&, EntityFactory::Pairs& pairs, const std::string&)
{
    pairs.emplace_back(row.code, row.parameter);
}

void real(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
          const std::string& where)
{
    pairs.emplace_back(row.code, ValueText::fromReal(numberIn(object, row, where)));
}

void addUnlessPlain(EntityFactory::Pairs& pairs, int code, double value, double plain)
{
    // The comparison is exact on purpose: a scale of 1.0000001 differs from the plain 1 and has to
    // be kept.
    if (value != plain)
        pairs.emplace_back(code, ValueText::fromReal(value));
}

// Left out where it is the format's own default.
void realUnlessPlain(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
                     const std::string& where)
{
    addUnlessPlain(pairs, row.code, numberIn(object, row, where), row.otherwise);
}

void angle(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
           const std::string& where)
{
    pairs.emplace_back(row.code, ValueText::fromReal(degrees(numberIn(object, row, where))));
}

void angleUnlessNone(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
                     const std::string& where)
{
    // The plain value here is no rotation, and the row's `otherwise` is just the value for an
    // absent field. Zero radians give exactly 0 degrees, so the comparison works after the
    // conversion.
    addUnlessPlain(pairs, row.code, degrees(numberIn(object, row, where)), 0.0);
}

void integer(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
             const std::string& where)
{
    pairs.emplace_back(row.code, ValueText::fromInteger(integerIn(object, row, where)));
}

void integerUnlessPlain(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
                        const std::string& where)
{
    // Compares as integers, so that a default kept as a double in the row matches.
    const int value = integerIn(object, row, where);
    if (value != static_cast<int>(row.otherwise))
        pairs.emplace_back(row.code, ValueText::fromInteger(value));
}

// The file keeps a light polyline's flags in bits of its own: closed (512)
// and line type through the vertices (256).
void lightPolylineFlags(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
                        const std::string& where)
{
    // The bits are moved, not copied: 512 becomes 1 and 256 becomes 128, so 768 gives 129 and 0
    // gives 0. Other bits are dropped.
    const int flags = integerIn(object, row, where);
    pairs.emplace_back(row.code, ValueText::fromInteger(((flags & 512) ? 1 : 0) | ((flags & 256) ? 128 : 0)));
}

// A 3D polyline's flags say so (8) whatever the package's do.
void polyline3dFlags(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
                     const std::string& where)
{
    // Setting the bit keeps the others: a closed polyline with 1 gives 9. Without it the entity
    // would read as a 2D polyline.
    pairs.emplace_back(row.code, ValueText::fromInteger(integerIn(object, row, where) | 8));
}

void point3(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
            const std::string& where)
{
    addPoint(pairs, row.code, pointIn(object, row, where));
}

void point2(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
            const std::string& where)
{
    addPoint(pairs, row.code, pointIn(object, row, where), 2);
}

// A point of a hatch pattern line: x and y at two codes in a row.
void patternPoint(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
                  const std::string& where)
{
    // These codes follow each other directly, so `addPoint` with its step of ten does not fit:
    // "base" writes 43 and 44, "offset" 45 and 46.
    const Point3 point = pointIn(object, row, where);
    pairs.emplace_back(row.code, ValueText::fromReal(point.x));
    pairs.emplace_back(row.code + 1, ValueText::fromReal(point.y));
}

// A point the package gives as all zeros where the drawing has none.
void pointUnlessNone(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
                     const std::string& where)
{
    // An absent field also gives the zero point, so both cases write nothing. A tangent or
    // direction of zero length would have no meaning.
    const Point3 point = pointIn(object, row, where);
    if (point.x != 0.0 || point.y != 0.0 || point.z != 0.0)
        addPoint(pairs, row.code, point);
}

// The view direction of a viewport: from above where the package gives none.
void direction(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
               const std::string& where)
{
    // The zero point that `pointIn` gives for an absent field would be no direction, hence a
    // default of its own.
    addPoint(pairs, row.code, fieldOf(object, row) ? pointOf(object, row.field, where) : Point3{0, 0, 1});
}

void text(Builder& builder, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
          const std::string& where)
{
    // An empty text counts as absent and takes the row's parameter. Every row with this writer
    // therefore needs a parameter, if just "", because a string cannot be made from null.
    const std::string value = fieldOf(object, row) ? textOf(object, row.field, where) : std::string();
    pairs.emplace_back(row.code, builder.raw(value.empty() ? std::string(row.parameter) : value));
}

// A record the drawing has, named in the table the row names.
void recordName(Builder& builder, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
                const std::string& where)
{
    // The field is required here: an INSERT without "name" is refused, as is one that names a
    // block the drawing lacks.
    pairs.emplace_back(row.code, builder.knownName(object, row.field, row.parameter, where));
}

// A text style the drawing has; "Standard" where the package names none.
void styleName(Builder& builder, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
               const std::string& where)
{
    const Value* name = fieldOf(object, row);
    // A name that is not a text is not treated as unnamed; it goes on to `knownName`, which
    // refuses it.
    const bool unnamed = !name || (name->IsString() && name->GetStringLength() == 0);
    pairs.emplace_back(row.code, unnamed ? std::string("Standard") : builder.knownName(object, row.field, "STYLE", where));
}

// The block of a dimension: constraint dimensions of dynamic blocks have none.
void dimensionBlock(Builder& builder, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
                    const std::string& where)
{
    const Value* name = fieldOf(object, row);
    const bool unblocked = !name || (name->IsString() && name->GetStringLength() == 0);
    // The pair is written even without a block, with an empty value. A block that is named must
    // exist, which works because all blocks are created before the first entity.
    pairs.emplace_back(row.code, unblocked ? std::string() : builder.knownName(object, row.field, "BLOCK_RECORD", where));
}

void layer(Builder& builder, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
           const std::string& where)
{
    const Value* name = fieldOf(object, row);
    // An absent or empty name gives layer "0", which needs no lookup; any other name must be a
    // layer of the drawing.
    pairs.emplace_back(row.code, name && !(name->IsString() && name->GetStringLength() == 0)
                                     ? builder.knownName(object, row.field, "LAYER", where)
                                     : std::string("0"));
}

// By layer where the entity names none or one the drawing lacks.
void lineType(Builder& builder, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
              const std::string& where)
{
    const std::string name = fieldOf(object, row) ? textOf(object, row.field, where) : std::string();
    // Unlike layers and blocks, an unknown line type is no reason to refuse: the lookup gives
    // null, no pair is written, and the entity follows its layer.
    if (const std::string* known = name.empty() ? nullptr : builder.recordText("LTYPE", name))
        pairs.emplace_back(row.code, *known);
}

void colorIndex(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
                const std::string& where)
{
    const int color = integerIn(object, row, where);
    if (color < 0 || color > 257)
        refuse(where, "has the colour " + std::to_string(color) + ", not one from 0 to 257");
    // 256 means by layer, which an entity without a 62 pair has anyway. It is also the row's
    // default, so an absent field writes nothing.
    if (color != 256)
        pairs.emplace_back(row.code, ValueText::fromInteger(color));
}

// The package gives a negative true colour where the entity has none.
void trueColor(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
               const std::string& where)
{
    const int color = integerIn(object, row, where);
    // The largest 24-bit value is 0xFFFFFF, or 16777215. Zero is black and a real colour, so it is
    // written; the row's default of -1 is not.
    if (color > 0xFFFFFF)
        refuse(where, "has the true colour " + std::to_string(color) + ", not one of 24 bits");
    if (color >= 0)
        pairs.emplace_back(row.code, ValueText::fromInteger(color));
}

void lineWeight(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
                const std::string& where)
{
    const int weight = lineWeightOf(object, row.field, where);
    // By layer is what an entity without a 370 pair has, so index 29 writes nothing, while index
    // 30 writes -2.
    if (weight != -1)
        pairs.emplace_back(row.code, ValueText::fromInteger(weight));
}

void invisibility(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
                  const std::string& where)
{
    // The field says visible, the pair says invisible: it is written as 1 when the field is false.
    // An absent field means visible.
    if (fieldOf(object, row) && !flagOf(object, row.field, where))
        pairs.emplace_back(row.code, "1");
}

const Value* listIn(const Value& object, const char* field, const std::string& where)
{
    // Null for an absent list, which callers treat as empty. A field that is there but is no list,
    // or is too long, is still refused by `arrayOf`.
    return object.HasMember(field) ? &arrayOf(object, field, where) : nullptr;
}

void items(Builder& builder, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
           const std::string& where);

// The number of kept items in the list the row names.
void countOf(Builder& builder, const Kind& kind, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
             const std::string& where)
{
    // Finds the row that writes the list, to learn whether it filters its items. The result is
    // used unchecked, so each row with this writer needs a row in the same table whose field is
    // its parameter.
    const auto listRow = std::find_if(kind.rows.begin(), kind.rows.end(), [&row](const Row& other) {
        return other.field && std::string_view(other.field) == row.parameter;
    });
    const Value* list = listIn(object, row.parameter, where);
    long long count = list ? list->Size() : 0;
    // The parameter names a kind just for rows written by `items`; for `points` it is "2", which
    // `at` would not find. Hence the comparison of the writers.
    const When keep = listRow->write == items ? kinds().at(listRow->parameter).keep : nullptr;
    // With edges of types 1, 2, 3 and 1 the third is not kept, so the count is 3, as many as
    // `items` writes. A count that differs from the groups behind it would make a reader take the
    // wrong pairs for the list.
    if (list && keep)
        count = std::count_if(list->Begin(), list->End(), [&](const Value& item) { return keep(builder, item); });
    pairs.emplace_back(row.code, ValueText::fromInteger(count));
}

// Each item of a list through the table of its kind; items the kind does
// not keep are named in the drawing's read warning.
void items(Builder& builder, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
           const std::string& where)
{
    const Value* list = listIn(object, row.field, where);
    if (!list)
        return;
    const Kind& kind = kinds().at(row.parameter);
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        // Skipped items are counted for the warning instead of refused, so one edge that cannot be
        // drawn does not cost the whole drawing.
        if (kind.keep && !kind.keep(builder, (*list)[i])) {
            builder.leaveOut(std::string(row.parameter) + " of a kind the kit cannot draw");
            continue;
        }
        // The item's pairs go straight into the entity's own list, in the order of the items, with
        // no pair between them but what the item's table writes.
        builder.writeRows(kind, (*list)[i], pairs, itemWhere(fieldWhere(where, row), i));
    }
}

// A list of numbers, one pair each.
void numbers(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
             const std::string& where)
{
    const Value* list = listIn(object, row.field, where);
    for (rapidjson::SizeType i = 0; list && i < list->Size(); ++i) {
        // The elements are checked here because they are bare numbers without a field name, which
        // `numberOf` would need.
        if (!(*list)[i].IsNumber() || !std::isfinite((*list)[i].GetDouble()))
            refuse(itemWhere(fieldWhere(where, row), i), "is not a finite number");
        pairs.emplace_back(row.code, ValueText::fromReal((*list)[i].GetDouble()));
    }
}

// A list of points, one group each; `parameter` "2" keeps x and y only.
void points(Builder&, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
            const std::string& where)
{
    const Value* list = listIn(object, row.field, where);
    // The test is for the presence of a parameter, not for its value. Hatch seed points use it;
    // control and fit points of a spline keep their z.
    const int dimensions = row.parameter ? 2 : 3;
    for (rapidjson::SizeType i = 0; list && i < list->Size(); ++i)
        addPoint(pairs, row.code, pointIn((*list)[i], itemWhere(fieldWhere(where, row), i)), dimensions);
}

// A nested object written inside its entity.
void inside(Builder& builder, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
            const std::string& where)
{
    const Value* nested = fieldOf(object, row);
    if (nested && !nested->IsObject())
        refuse(fieldWhere(where, row), "is not an object");
    // An absent object is treated as an empty one, so its rows still run and write their defaults:
    // an ATTRIB without "text" gets a start point of zeros, a height and an empty text. It is
    // static because a constant empty value can be shared by all calls.
    static const Value kEmpty(rapidjson::kObjectType);
    builder.writeRows(kinds().at(row.parameter), nested ? *nested : kEmpty, pairs, fieldWhere(where, row));
}

void subEntities(Builder& builder, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs&,
                 const std::string& where)
{
    // Writes no pairs: the items become objects of their own and need the parent's id, which
    // exists after `addEntity` has placed it. The attributes of an INSERT and the vertices of a
    // POLYLINE take this path.
    if (const Value* list = listIn(object, row.field, where))
        builder.later(*list, row.parameter);
}

// Whether a polyline boundary has bulges: its own flag or any vertex's.
void bulgeFlag(Builder& builder, const Kind&, const Row& row, const Value& object, EntityFactory::Pairs& pairs,
               const std::string& where)
{
    // The assignment also resets the value of the path before. For a flag of 0 and vertices with
    // bulges 0, 0.5 and 0 the result is true, and then every vertex of this path writes its 42
    // pair, zeros included, so that the groups are alike.
    builder.bulged = integerIn(object, row, where) != 0;
    if (const Value* vertices = listIn(object, "vertices", where)) {
        // This runs before `writeRows` has checked the vertices, so each step tests the type
        // itself; a malformed vertex is refused later, when it is written.
        for (const Value& vertex : vertices->GetArray())
            builder.bulged = builder.bulged || (vertex.IsObject() && vertex.HasMember("bulge") &&
                                                vertex["bulge"].IsNumber() && vertex["bulge"].GetDouble() != 0.0);
    }
    pairs.emplace_back(row.code, builder.bulged ? "1" : "0");
}

// The conditions of rows.

int memberInteger(const Value& object, const char* name, int otherwise)
{
    // For conditions, which choose rows and do not refuse: a value that is absent or no integer
    // gives `otherwise`. The check of the field itself is left to the row that writes it.
    const auto found = object.FindMember(name);
    return found != object.MemberEnd() && found->value.IsInt() ? found->value.GetInt() : otherwise;
}

bool isPattern(const Builder&, const Value& hatch)
{
    // An absent "solidFill" counts as 0 and so as a pattern, in line with the 0 that the 70 row
    // writes in that case.
    return memberInteger(hatch, "solidFill", 0) != 1;
}

bool isPolylinePath(const Builder&, const Value& path)
{
    // Bit 2 marks a polyline: 3 and 7 have it, 1 and 16 do not. An absent flag gives an edge path,
    // which agrees with the 1 that its row writes by default.
    return (memberInteger(path, "boundaryPathTypeFlag", 0) & 2) != 0;
}

bool isEdgePath(const Builder& builder, const Value& path)
{
    // The exact opposite of the polyline test, so a path gets one of the two sets of rows, and one
    // 93 count, not both.
    return !isPolylinePath(builder, path);
}

bool isLineEdge(const Builder&, const Value& edge)
{
    return memberInteger(edge, "type", 0) == 1;
}

bool isArcEdge(const Builder&, const Value& edge)
{
    return memberInteger(edge, "type", 0) == 2;
}

bool isDrawnEdge(const Builder& builder, const Value& edge)
{
    // Has to match the conditions in the "HATCH edge" table: an edge of another type would write
    // its 72 pair and no geometry behind it. To draw a further type, add its rows and extend this
    // test together.
    return isLineEdge(builder, edge) || isArcEdge(builder, edge);
}

bool isBulged(const Builder& builder, const Value&)
{
    return builder.bulged;
}

bool isAligned(const Builder&, const Value& text)
{
    // The second point places the text when either alignment is set; with both 0 the start point
    // does, and the 11 pairs are left out.
    return memberInteger(text, "halign", 0) != 0 || memberInteger(text, "valign", 0) != 0;
}

bool isLinearDimension(const Builder&, const Value& dimension)
{
    // The low three bits hold the type and the higher ones are flags: 33 & 7 = 1 is aligned, 32 &
    // 7 = 0 is rotated, and both are linear. For 2 and above the dimension gets just its common
    // part.
    return (memberInteger(dimension, "dimensionType", 0) & 7) <= 1;
}

bool isRotatedDimension(const Builder&, const Value& dimension)
{
    // A rotated dimension writes the aligned subclass first and then its own marker, so this
    // condition covers a part of what `isLinearDimension` covers.
    return (memberInteger(dimension, "dimensionType", 0) & 7) == 0;
}

// The mapping tables, one per kind the reader lets through. A row's field is
// the package's name; the order of the rows is the order of the pairs.

// What every entity carries, in the pairs of AcDbEntity.
const std::vector<Row> kLookRows = {
    {"layer", 8, layer},
    {"lineType", 6, lineType},
    {"colorIndex", 62, colorIndex, nullptr, 256},
    {"color", 420, trueColor, nullptr, -1},
    {"lineweight", 370, lineWeight},
    {"lineTypeScale", 48, realUnlessPlain, nullptr, 1},
    {"isVisible", 60, invisibility},
};

// The text part of TEXT, ATTRIB and ATTDEF; `between` comes before the
// vertical alignment, whose code differs.
std::vector<Row> textRows(std::vector<Row> between, int verticalCode)
{
    // "startPoint" and the rows after it keep the order given here. "text" has an empty default
    // because its writer needs one, and "endPoint" depends on the alignment, as `isAligned` says.
    std::vector<Row> rows = {
        {"startPoint", 10, point3},
        {"textHeight", 40, real},
        {"text", 1, text, ""},
        {"rotation", 50, angleUnlessNone},
        {"xScale", 41, realUnlessPlain, nullptr, 1},
        {"obliqueAngle", 51, angleUnlessNone},
        {"styleName", 7, styleName},
        {"generationFlag", 71, integerUnlessPlain},
        {"halign", 72, integerUnlessPlain},
        {"endPoint", 11, point3, nullptr, 0, isAligned},
    };
    // TEXT passes its second AcDbText marker here and puts the vertical alignment at 73.
    // Attributes pass nothing and use 74, because 73 is their field length.
    rows.insert(rows.end(), between.begin(), between.end());
    rows.push_back({"valign", verticalCode, integerUnlessPlain});
    return rows;
}

// Joins row lists in the order given. TEXT needs it because its marker comes before rows that a
// function returns.
std::vector<Row> rowsOf(std::initializer_list<std::vector<Row>> parts)
{
    std::vector<Row> rows;
    for (const auto& part : parts)
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

Kind entityKind(std::string dxfType, std::vector<Row> rows, bool modelled = true)
{
    // Leaves `parentLook` false, so a kind made here writes its own look. The vertex kinds are
    // written out as `Kind{...}` in the table because they set it to true.
    return Kind{std::move(dxfType), std::move(rows), modelled};
}

Kind partKind(std::vector<Row> rows, When keep = nullptr)
{
    // The empty type is what keeps such a part from being accepted as an entity of a block.
    return Kind{std::string(), std::move(rows), true, false, keep};
}

// Entities, sub-entities and parts share one map. A name with a blank, such as "HATCH path", is a
// part or a vertex that rows refer to by their parameter; those lookups use `at` and throw for a
// name that is not there, so a key and its references must be renamed together.
const std::map<std::string, Kind>& kinds()
{
    // Built once, at the first call, and not changed after, so references to its kinds stay valid.
    // When editing a table, keep the rules its rows depend on: a subclass marker before its
    // fields, a count before its list, "hasBulge" before "vertices", and a parameter for each
    // `text` row. A reader field without a row makes `writeRows` refuse the reply, so a new field
    // needs its row here. Rows may share a code when their conditions exclude each other, as
    // "start" and "center" of a hatch edge do at code 10.
    static const std::map<std::string, Kind> kTables = {
        {"LINE", entityKind("LINE", {{nullptr, 100, fixedPair, "AcDbLine"}, {"startPoint", 10, point3},
                                     {"endPoint", 11, point3}})},
        {"CIRCLE", entityKind("CIRCLE", {{nullptr, 100, fixedPair, "AcDbCircle"}, {"center", 10, point3},
                                         {"radius", 40, real}})},
        {"ARC", entityKind("ARC", {{nullptr, 100, fixedPair, "AcDbCircle"}, {"center", 10, point3},
                                   {"radius", 40, real}, {nullptr, 100, fixedPair, "AcDbArc"},
                                   {"startAngle", 50, angle}, {"endAngle", 51, angle}})},
        {"ELLIPSE", entityKind("ELLIPSE", {{nullptr, 100, fixedPair, "AcDbEllipse"}, {"center", 10, point3},
                                           {"majorAxisEndPoint", 11, point3}, {"axisRatio", 40, real, nullptr, 1},
                                           {"startAngle", 41, real}, {"endAngle", 42, real, nullptr, 2 * kPi}})},
        {"POINT", entityKind("POINT", {{nullptr, 100, fixedPair, "AcDbPoint"}, {"position", 10, point3}})},
        {"SOLID", entityKind("SOLID", {{nullptr, 100, fixedPair, "AcDbTrace"}, {"corner1", 10, point3},
                                       {"corner2", 11, point3}, {"corner3", 12, point3}, {"corner4", 13, point3}})},
        {"3DFACE", entityKind("3DFACE", {{nullptr, 100, fixedPair, "AcDbFace"}, {"corner1", 10, point3},
                                         {"corner2", 11, point3}, {"corner3", 12, point3}, {"corner4", 13, point3},
                                         {"flag", 70, integer}}, false)},
        {"XLINE", entityKind("XLINE", {{nullptr, 100, fixedPair, "AcDbXline"}, {"firstPoint", 10, point3},
                                       {"unitDirection", 11, point3}}, false)},
        {"RAY", entityKind("RAY", {{nullptr, 100, fixedPair, "AcDbRay"}, {"firstPoint", 10, point3},
                                   {"unitDirection", 11, point3}}, false)},
        {"SPLINE", entityKind("SPLINE", {{nullptr, 100, fixedPair, "AcDbSpline"}, {"flag", 70, integer},
                                         {"degree", 71, integer, nullptr, 3}, {nullptr, 72, countOf, "knots"},
                                         {nullptr, 73, countOf, "controlPoints"}, {nullptr, 74, countOf, "fitPoints"},
                                         {"knotTolerance", 42, realUnlessPlain},
                                         {"controlTolerance", 43, realUnlessPlain},
                                         {"fitTolerance", 44, realUnlessPlain},
                                         {"startTangent", 12, pointUnlessNone}, {"endTangent", 13, pointUnlessNone},
                                         {"knots", 40, numbers}, {"weights", 41, numbers},
                                         {"controlPoints", 10, points}, {"fitPoints", 11, points}}, false)},
        {"LWPOLYLINE", entityKind("LWPOLYLINE", {{nullptr, 100, fixedPair, "AcDbPolyline"},
                                                 {nullptr, 90, countOf, "vertices"}, {"flag", 70, lightPolylineFlags},
                                                 {"constantWidth", 43, real}, {"elevation", 38, realUnlessPlain},
                                                 {"vertices", 10, items, "LWPOLYLINE vertex"}})},
        {"LWPOLYLINE vertex", partKind({{"x", 10, real}, {"y", 20, real}, {"startWidth", 40, realUnlessPlain},
                                        {"endWidth", 41, realUnlessPlain}, {"bulge", 42, realUnlessPlain}})},
        {"POLYLINE2D", entityKind("POLYLINE", {{nullptr, 100, fixedPair, "AcDb2dPolyline"},
                                               {nullptr, 66, fixedPair, "1"}, {nullptr, 10, fixedPair, "0.0"},
                                               {nullptr, 20, fixedPair, "0.0"}, {nullptr, 30, fixedPair, "0.0"},
                                               {"flag", 70, integer}, {"startWidth", 40, realUnlessPlain},
                                               {"endWidth", 41, realUnlessPlain},
                                               {"smoothType", 75, integerUnlessPlain},
                                               {"vertices", 0, subEntities, "POLYLINE2D vertex"}})},
        {"POLYLINE2D vertex", Kind{"VERTEX", {{nullptr, 100, fixedPair, "AcDbVertex"},
                                              {nullptr, 100, fixedPair, "AcDb2dVertex"}, {"x", 10, real},
                                              {"y", 20, real}, {"z", 30, real}, {"startWidth", 40, realUnlessPlain},
                                              {"endWidth", 41, realUnlessPlain}, {"bulge", 42, realUnlessPlain},
                                              {"flag", 70, integer}}, true, true}},
        {"POLYLINE3D", entityKind("POLYLINE", {{nullptr, 100, fixedPair, "AcDb3dPolyline"},
                                               {nullptr, 66, fixedPair, "1"}, {nullptr, 10, fixedPair, "0.0"},
                                               {nullptr, 20, fixedPair, "0.0"}, {nullptr, 30, fixedPair, "0.0"},
                                               {"flag", 70, polyline3dFlags}, {"smoothType", 75, integerUnlessPlain},
                                               {"vertices", 0, subEntities, "POLYLINE3D vertex"}})},
        {"POLYLINE3D vertex", Kind{"VERTEX", {{nullptr, 100, fixedPair, "AcDbVertex"},
                                              {nullptr, 100, fixedPair, "AcDb3dPolylineVertex"}, {"x", 10, real},
                                              {"y", 20, real}, {"z", 30, real}, {"flag", 70, integer, nullptr, 32}},
                                   true, true}},
        {"TEXT", entityKind("TEXT", rowsOf({{{nullptr, 100, fixedPair, "AcDbText"}},
                                             textRows({{nullptr, 100, fixedPair, "AcDbText"}}, 73)}))},
        {"attribute text", partKind(textRows({}, 74))},
        {"MTEXT", entityKind("MTEXT", {{nullptr, 100, fixedPair, "AcDbMText"}, {"insertionPoint", 10, point3},
                                       {"textHeight", 40, real}, {"rectWidth", 41, real},
                                       {"rectHeight", 46, realUnlessPlain}, {"attachmentPoint", 71, integer, nullptr, 1},
                                       {"drawingDirection", 72, integerUnlessPlain, nullptr, 1}, {"text", 1, text, ""},
                                       {"styleName", 7, styleName}, {"direction", 11, pointUnlessNone},
                                       {"rotation", 50, angleUnlessNone},
                                       {"lineSpacingStyle", 73, integerUnlessPlain, nullptr, 1},
                                       {"lineSpacing", 44, realUnlessPlain, nullptr, 1}})},
        {"INSERT", entityKind("INSERT", {{nullptr, 100, fixedPair, "AcDbBlockReference"},
                                         {"name", 2, recordName, "BLOCK_RECORD"}, {"insertionPoint", 10, point3},
                                         {"xScale", 41, real, nullptr, 1}, {"yScale", 42, real, nullptr, 1},
                                         {"zScale", 43, real, nullptr, 1}, {"rotation", 50, angle},
                                         {"columnCount", 70, integerUnlessPlain}, {"rowCount", 71, integerUnlessPlain},
                                         {"columnSpacing", 44, realUnlessPlain}, {"rowSpacing", 45, realUnlessPlain},
                                         {"attribs", 0, subEntities, "ATTRIB"}})},
        {"ATTRIB", entityKind("ATTRIB", {{nullptr, 100, fixedPair, "AcDbText"}, {"text", 0, inside, "attribute text"},
                                         {nullptr, 100, fixedPair, "AcDbAttribute"}, {"tag", 2, text, ""},
                                         {"flags", 70, integer}, {"fieldLength", 73, integer}})},
        {"ATTDEF", entityKind("ATTDEF", {{nullptr, 100, fixedPair, "AcDbText"}, {"text", 0, inside, "attribute text"},
                                         {nullptr, 100, fixedPair, "AcDbAttributeDefinition"}, {"prompt", 3, text, ""},
                                         {"tag", 2, text, ""}, {"flags", 70, integer}, {"fieldLength", 73, integer}})},
        {"HATCH", entityKind("HATCH", {{nullptr, 100, fixedPair, "AcDbHatch"}, {nullptr, 10, fixedPair, "0.0"},
                                       {nullptr, 20, fixedPair, "0.0"}, {nullptr, 30, fixedPair, "0.0"},
                                       {nullptr, 210, fixedPair, "0.0"}, {nullptr, 220, fixedPair, "0.0"},
                                       {nullptr, 230, fixedPair, "1.0"}, {"patternName", 2, text, "SOLID"},
                                       {"solidFill", 70, integer}, {"associativity", 71, integer},
                                       {nullptr, 91, countOf, "boundaryPaths"},
                                       {"boundaryPaths", 0, items, "HATCH path"}, {"hatchStyle", 75, integer},
                                       {"patternType", 76, integer, nullptr, 1},
                                       {"patternAngle", 52, angle, nullptr, 0, isPattern},
                                       {"patternScale", 41, real, nullptr, 1, isPattern},
                                       {nullptr, 77, fixedPair, "0", 0, isPattern},
                                       {nullptr, 78, countOf, "definitionLines", 0, isPattern},
                                       {"definitionLines", 0, items, "HATCH pattern line", 0, isPattern},
                                       {"pixelSize", 47, realUnlessPlain}, {nullptr, 98, countOf, "seedPoints"},
                                       {"seedPoints", 10, points, "2"}})},
        {"HATCH path", partKind({{"boundaryPathTypeFlag", 92, integer, nullptr, 1},
                                 {"hasBulge", 72, bulgeFlag, nullptr, 0, isPolylinePath},
                                 {"isClosed", 73, integer, nullptr, 1, isPolylinePath},
                                 {nullptr, 93, countOf, "vertices", 0, isPolylinePath},
                                 {"vertices", 0, items, "HATCH vertex", 0, isPolylinePath},
                                 {nullptr, 93, countOf, "edges", 0, isEdgePath},
                                 {"edges", 0, items, "HATCH edge", 0, isEdgePath}, {nullptr, 97, fixedPair, "0"}})},
        {"HATCH vertex", partKind({{"x", 10, real}, {"y", 20, real}, {"bulge", 42, real, nullptr, 0, isBulged}})},
        {"HATCH edge", partKind({{"type", 72, integer}, {"start", 10, point2, nullptr, 0, isLineEdge},
                                 {"end", 11, point2, nullptr, 0, isLineEdge},
                                 {"center", 10, point2, nullptr, 0, isArcEdge},
                                 {"radius", 40, real, nullptr, 0, isArcEdge},
                                 {"startAngle", 50, angle, nullptr, 0, isArcEdge},
                                 {"endAngle", 51, angle, nullptr, 0, isArcEdge},
                                 {"isCCW", 73, integer, nullptr, 1, isArcEdge}},
                                isDrawnEdge)},
        {"HATCH pattern line", partKind({{"angle", 53, angle}, {"base", 43, patternPoint}, {"offset", 45, patternPoint},
                                         {nullptr, 79, countOf, "dashLengths"}, {"dashLengths", 49, numbers}})},
        {"DIMENSION", entityKind("DIMENSION", {{nullptr, 100, fixedPair, "AcDbDimension"},
                                               {"name", 2, dimensionBlock}, {"definitionPoint", 10, point3},
                                               {"textPoint", 11, point3}, {"dimensionType", 70, integer},
                                               {"attachmentPoint", 71, integerUnlessPlain},
                                               {"textLineSpacingStyle", 72, integerUnlessPlain},
                                               {"textLineSpacingFactor", 41, realUnlessPlain, nullptr, 1},
                                               {"measurement", 42, realUnlessPlain}, {"text", 1, text, ""},
                                               {"styleName", 3, text, "Standard"},
                                               {nullptr, 100, fixedPair, "AcDbAlignedDimension", 0, isLinearDimension},
                                               {"subDefinitionPoint1", 13, point3, nullptr, 0, isLinearDimension},
                                               {"subDefinitionPoint2", 14, point3, nullptr, 0, isLinearDimension},
                                               {"rotationAngle", 50, angle, nullptr, 0, isRotatedDimension},
                                               {"obliqueAngle", 52, angleUnlessNone, nullptr, 0, isRotatedDimension},
                                               {nullptr, 100, fixedPair, "AcDbRotatedDimension", 0,
                                                isRotatedDimension}})},
        {"VIEWPORT", entityKind("VIEWPORT", {{nullptr, 100, fixedPair, "AcDbViewport"},
                                             {"viewportCenter", 10, point3}, {"width", 40, real},
                                             {"height", 41, real}, {nullptr, 68, fixedPair, "1"},
                                             {"viewportId", 69, integer, nullptr, 1}, {"displayCenter", 12, point2},
                                             {"viewDirection", 16, direction}, {"targetPoint", 17, point3},
                                             {"viewHeight", 45, real}, {"viewTwistAngle", 51, angleUnlessNone},
                                             {"statusBitFlags", 90, integer, nullptr, 32864}})},
    };
    return kTables;
}

void Builder::checkFormat()
{
    if (!m_root.IsObject())
        refuse("the reply", "is not an object");
    // Checked before anything else is read, since the meaning of the other members depends on the
    // format.
    if (textOf(m_root, "format", "the reply") != kFormat)
        refuse("the reply", "is not in the format " + std::string(kFormat));
    const std::string version = textOf(m_root, "version", "the reply");
    // The texts sort like the numbers in them as long as the lengths are equal. "AC10151" lies
    // between the two bounds, so the length check is what refuses it.
    if (version < "AC1015" || version > "AC1032" || version.size() != 6)
        refuse("the reply", "names the version '" + version + "', not one from AC1015 to AC1032");
    const std::string codePage = textOf(m_root, "codePage", "the reply");
    const bool plainName = !codePage.empty() && codePage.size() <= 32 &&
                           std::all_of(codePage.begin(), codePage.end(), [](char c) {
                               // With letters, digits and underscores alone the name cannot hold a
                               // line break or blank. The cast is needed because `isalnum` is
                               // undefined for negative values.
                               return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                           });
    if (!plainName)
        refuse("the reply", "names a code page that is not a plain name");
    // Everything after this uses `m_database`, even `raw`, which encodes texts for this version
    // and code page. That is why `checkFormat` has to be the first step of `build`.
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
        int color = integerOf(layers[i], "colorIndex", where);
        // A layer that is off has its colour negated: 7 becomes -7. Taking the absolute value
        // first keeps a colour that is negative already from turning positive.
        if (flagOf(layers[i], "off", where))
            color = -std::abs(color);
        const std::string lineType = textOf(layers[i], "lineType", where);
        // The package's own "locked" is always set; the layer's flags say it.
        const int flags = (flagOf(layers[i], "frozen", where) ? kFrozenLayer : 0) |
                          (integerOf(layers[i], "standardFlag", where) & kLockedLayer);
        const int weight = lineWeightOf(layers[i], "lineweight", where);
        // A new drawing may have the layer already. It is then rewritten with the reply's values,
        // not added twice.
        ObjectId existing = m_database->findRecord("LAYER", name);
        if (existing.isNull())
            existing = m_database->addLayer(name, color, lineType.empty() ? "Continuous" : lineType);
        // The reply has no plot style, so the handle the drawing gave the layer is read back and
        // put into the new pairs. Without this the replacement below would lose it.
        const std::string plotStyle(m_database->object(existing)->value(390));
        auto record = RecordFactory::layer(raw(name), color, raw(lineType.empty() ? "Continuous" : lineType), plotStyle);
        // The factory writes flags of 0 and a weight of -3; both pairs are there, so `withValue`
        // can set them without changing the order.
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
        // Read before the name is tested, so a malformed description is refused even in a record
        // that is then skipped.
        const std::string description = textOf(types[i], "description", where);
        // A line type the new drawing has is left as it is. Others get a name and a description
        // with an empty pattern, because the factory writes no dash elements.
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
        if (name.empty())
            continue;  // shape files have nameless style records
        // Unlike line types, a style that exists already, such as the new drawing's own, is
        // rewritten, since its font and height decide how text looks.
        const ObjectId existing = m_database->findRecord("STYLE", name);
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
        // The reply carries just the names. A record with the name alone is enough for dimensions
        // and the header to refer to.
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
        // Called for its checks: `fillBlocks` later reads "entities" without testing that it is
        // there and is a list.
        arrayOf(blocks[i], "entities", where);
        if (name.empty())
            refuse(where, "has no name");
        // Found already means one of two things: a layout space, which the new drawing may bring
        // along and which is filled like any block, or a name that occurs twice in the reply. The
        // second is refused, because both contents would land in one block.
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
    // The direct access relies on `addBlocks`, which has checked the list, each name and each
    // "entities". Calling this without it would read members that may not exist.
    const Value& blocks = m_root["blocks"];
    for (rapidjson::SizeType i = 0; i < blocks.Size(); ++i) {
        const std::string where = itemWhere("blocks", i);
        // Looks the block up by name again, which also finds the layout spaces that `addBlocks`
        // did not create itself.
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
    // A copy, not a reference: it is the pattern for all layouts and must survive the removal of
    // "Layout1" and the additions below.
    const EntityFactory::Pairs sheet = m_database->object(newSheet)->pairs();
    // The drawing's own sheet of the paper space takes the new one's place.
    for (rapidjson::SizeType i = 0; i < layouts.Size(); ++i) {
        const std::string where = itemWhere("layouts", i);
        // A pass of its own before any layout is added, because `addLayout` refuses a name that
        // exists and the drawing's own sheet is often called "Layout1" as well. If no layout uses
        // the paper space, the new drawing's sheet stays.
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
    // `knownName` checks that the block exists but returns the encoded text, while `findBlock`
    // takes UTF-8, so the name is decoded again.
    const ObjectId block =
        m_database->findBlock(m_database->decodeText(knownName(layout, "block", "BLOCK_RECORD", where)));
    const Point3 lower = pointOf(layout, "lowerLimit", where);
    const Point3 upper = pointOf(layout, "upperLimit", where);
    // Tested after all fields are read, so a malformed model layout is refused too, although its
    // values are not used.
    if (block == m_database->modelSpace())
        return;  // the model tab is the new drawing's own
    if (name.empty() || !m_database->findLayout(name).isNull())
        refuse(where, "names the layout '" + name + "' that is empty or there already");
    EntityFactory::Pairs pairs = sheet;
    // The pairs to set in the copied sheet; the rest of it, plot settings included, stays as the
    // new drawing has it.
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
    // Limited to the part from AcDbLayout on because codes repeat: 330 ahead of the marker is the
    // owner, and the one behind it is the block. A search from the start would overwrite the
    // owner.
    for (const auto& value : values)
        pairs = withValue(std::move(pairs), value.code, value.value, "AcDbLayout");
    const ObjectId added = m_database->appendObject(std::move(pairs), m_database->object(dictionary)->handle());
    // The dictionary entry is what makes the layout findable by name, and so what lets the check
    // above notice a second layout of that name.
    Dictionary(*m_database, dictionary).set(name, added);
    // Sheet and block refer to each other: the sheet by the 330 set above, the block record by its
    // 340. This comes last because the handle exists once the sheet has been appended.
    m_database->replacePairs(block, withValue(m_database->object(block)->pairs(), 340,
                                              ValueText::fromHandle(m_database->object(added)->handle())));
}

void Builder::setHeader()
{
    const Value& header = member(m_root, "header", "the reply");
    // The reply names the variables without the "$" that the drawing's header uses. All three are
    // required and are checked as points.
    for (const char* name : {"INSBASE", "EXTMIN", "EXTMAX"})
        m_database->setHeaderPoint(std::string("$") + name, pointOf(header, name, "header"));
    m_database->setHeaderValue("$LTSCALE", 40, ValueText::fromReal(numberOf(header, "LTSCALE", "header")));
    m_database->setHeaderValue("$TILEMODE", 70, ValueText::fromInteger(integerOf(header, "TILEMODE", "header")));
    m_database->setHeaderValue("$MEASUREMENT", 70, ValueText::fromInteger(integerOf(header, "MEASUREMENT", "header")));
    m_database->setHeaderValue("$INSUNITS", 70, ValueText::fromInteger(integerOf(header, "INSUNITS", "header")));
    // Each name has its own group code and the table it must be found in. The code has to fit the
    // variable: 8 for a layer, 7 for a text style, 2 for a dimension style.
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

std::string Builder::knownName(const Value& object, const char* name, std::string_view table,
                               const std::string& where)
{
    // The field is required and must be a text; the message then names the field and the value.
    // For example "names the layer 'WALLS' that the drawing does not have".
    const std::string value = textOf(object, name, where);
    const std::string* known = recordText(table, value);
    if (!known)
        refuse(where, std::string("names the ") + name + " '" + value + "' that the drawing does not have");
    return *known;
}

const std::string* Builder::recordText(std::string_view table, const std::string& name)
{
    // One inner map per table. `std::less<>` on the outer map allows the lookup by string_view
    // without building a string.
    auto records = m_records.find(table);
    if (records == m_records.end())
        records = m_records.emplace(std::string(table), std::map<std::string, std::string>()).first;
    const auto found = records->second.find(name);
    if (found != records->second.end())
        return &found->second;
    // A miss is not stored, so it asks the database again each time; a hit is stored under the
    // exact spelling given.
    if (m_database->findRecord(table, name).isNull())
        return nullptr;
    // The pointer stays valid while further names are added, because the nodes of a std::map do
    // not move. The text is the encoded form of the name as the entity spells it.
    return &records->second.emplace(name, raw(name)).first->second;
}

ObjectId Builder::append(ObjectId record, EntityFactory::Pairs pairs, const std::string& where)
{
    const ObjectId entity = m_database->appendEntity(record, std::move(pairs));
    if (entity.isNull())
        refuse(where, "could not be placed in its block");
    return entity;
}

// Every member of the object is a field of the kind's table: nothing
// crosses that the kit would drop unnoticed.
void Builder::writeRows(const Kind& kind, const Value& object, EntityFactory::Pairs& pairs, const std::string& where)
{
    if (!object.IsObject())
        refuse(where, "is not an object");
    // True for kinds with a look of their own. For them `pairsOf` has written the look fields and
    // `addEntity` has read "type", so neither has a row in the table, yet both are allowed.
    const bool entity = !kind.dxfType.empty() && !kind.parentLook;
    for (const auto& member : object.GetObject()) {
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        // Rows without a field are passed over first, since comparing a name with a null pointer
        // is undefined.
        const auto named = [name](const Row& row) { return row.field && name == row.field; };
        // A field counts as mapped even if its row's condition is false for this object: the
        // "endPoint" of a text without alignment is accepted and not written.
        const bool mapped = std::any_of(kind.rows.begin(), kind.rows.end(), named) ||
                            (entity && (name == "type" || std::any_of(kLookRows.begin(), kLookRows.end(), named)));
        if (!mapped)
            refuse(where, "has the field '" + std::string(name) + "', which the kit does not map");
    }
    // All fields are checked before the first pair is written. A condition may depend on what an
    // earlier row left in the builder, as `isBulged` does, so the order of the rows matters here
    // as well.
    for (const Row& row : kind.rows) {
        if (!row.when || row.when(*this, object))
            row.write(*this, kind, row, object, pairs, where);
    }
}

EntityFactory::Pairs Builder::pairsOf(const Kind& kind, const Value& object, const Value& look,
                                      const std::string& where)
{
    // Starts with the type and the entity subclass; handle and owner are not part of the list.
    // `look` is a separate object because a vertex takes its layer and colour from its polyline.
    EntityFactory::Pairs pairs = {GroupPair(0, kind.dxfType), GroupPair(100, "AcDbEntity")};
    static const Kind kLook{std::string(), kLookRows};
    // The rows run directly, not through `writeRows`: that would refuse the entity's own fields,
    // such as "radius", which are no look fields.
    for (const Row& row : kLookRows)
        row.write(*this, kLook, row, look, pairs, where);
    writeRows(kind, object, pairs, where);
    return pairs;
}

void Builder::addEntity(ObjectId record, const Value& entity, const std::string& where)
{
    const std::string type = textOf(entity, "type", where);
    // The presence of the member is enough, whatever its value. This is tested before the table
    // lookup because such an entity may be of a kind that has no table.
    if (entity.HasMember("unmodelled")) {
        ++m_leftOut[type];
        return;
    }
    const auto kind = kinds().find(type);
    if (kind == kinds().end() || kind->second.dxfType.empty() || kind->second.parentLook)
        refuse(where, "is of the kind '" + type + "', which the kit has no table for");
    // Clears what may be left from before, so that this entity gets its own items alone.
    m_subEntities.clear();
    // The entity is passed twice, as the object and as the source of its look. Writing its pairs
    // also fills `m_subEntities`.
    const ObjectId placed = append(record, pairsOf(kind->second, entity, entity, where), where);
    if (!kind->second.modelled)
        ++m_kept[type];
    // Taken out of the member before the loop, because `pairsOf` below may reach `later` and would
    // then change the list being walked.
    const std::vector<SubEntities> subEntities = std::move(m_subEntities);
    for (const SubEntities& list : subEntities) {
        const Kind& itemKind = kinds().at(list.kind);
        for (rapidjson::SizeType i = 0; i < list.items->Size(); ++i) {
            const std::string at = itemWhere(where + "." + list.kind, i);
            const Value& item = (*list.items)[i];
            // Vertices get the look of the polyline, attributes their own. The items are appended
            // in the order of the reply, which for vertices is the order along the line.
            if (m_database->appendSubEntity(placed, pairsOf(itemKind, item, itemKind.parentLook ? entity : item, at))
                    .isNull())
                refuse(at, "could not be added to its entity");
        }
    }
}

// Fields the reader met that its allow-list does not name.
void Builder::checkFieldNames()
{
    const Value& fields = arrayOf(m_root, "unnamedFields", "the reply");
    // These are not refused: they are texts for the warning, so a field the reader cannot name
    // does not stop the drawing from opening.
    for (rapidjson::SizeType i = 0; i < fields.Size(); ++i)
        m_unnamedFields.push_back(checkedText(fields[i], itemWhere("unnamedFields", i)));
}

std::string Builder::warning() const
{
    // Gives the kinds in the map's order with their counts: two faces and three splines give
    // "3DFACE (2), SPLINE (3)".
    const auto listed = [](const std::map<std::string, int>& kinds) {
        std::string text;
        for (const auto& [kind, count] : kinds)
            text += (text.empty() ? "" : ", ") + kind + " (" + std::to_string(count) + ")";
        return text;
    };
    std::string text;
    if (!m_kept.empty())
        text += "kept as their DXF data, not modelled: " + listed(m_kept);
    // The separator depends on whether a part came before, so any of the three parts can stand
    // first. The text is empty when there is nothing to tell.
    if (!m_leftOut.empty())
        text += std::string(text.empty() ? "" : "; ") + "left out, the kit cannot keep them: " + listed(m_leftOut);
    if (!m_unnamedFields.empty()) {
        text += std::string(text.empty() ? "" : "; ") + "fields of the DWG reader's package that it does not name:";
        for (const std::string& field : m_unnamedFields)
            text += " " + field;
    }
    return text;
}

std::unique_ptr<Database> Builder::build()
{
    checkFormat();
    checkFieldNames();
    // Tables come before blocks and blocks before their contents, because an unknown layer, style
    // or block in an entity refuses the reply. Layouts need the blocks they show, and the header
    // comes last since it names current records.
    addLineTypes();
    addLayers();
    addTextStyles();
    addDimensionStyles();
    addBlocks();
    fillBlocks();
    addLayouts();
    setHeader();
    // Leaves the builder without a database. `warning` still works afterwards, as it reads the
    // counts and names alone.
    return std::move(m_database);
}

} // namespace

std::map<std::string, std::vector<std::string>> DwgDrawingBuilder::mappedFields()
{
    // Lists what the tables can take, for each key of `kinds`, parts and sub-entities included. It
    // is derived from the same rows that `writeRows` checks against, so the two cannot drift
    // apart.
    std::map<std::string, std::vector<std::string>> fields;
    for (const auto& [name, kind] : kinds()) {
        std::vector<std::string>& list = fields[name];
        const auto add = [&list](const std::vector<Row>& rows) {
            for (const Row& row : rows) {
                // Fixed pairs and counts have no field and are left out. So is "type", which is
                // allowed for entities but has no row.
                if (row.field)
                    list.emplace_back(row.field);
            }
        };
        // The same condition as in `writeRows`: kinds with their own look also accept the look
        // fields.
        if (!kind.dxfType.empty() && !kind.parentLook)
            add(kLookRows);
        add(kind.rows);
    }
    return fields;
}

std::unique_ptr<Database> DwgDrawingBuilder::build(const std::string& json, DrawingError* error)
{
    // Declared outside the try block and before the builder, which keeps references and pointers
    // into it.
    rapidjson::Document document;
    // The depth limit bounds how deeply the reply may nest, and the same limit is passed on so
    // that the error text can state it.
    const auto parsed = kelto::json::parseBoundedJson(document, json, kMaxDepth);
    if (parsed.IsError()) {
        // The error is optional; a caller that passes null learns of the failure from the null
        // result.
        if (error)
            *error = DrawingError{"the DWG reader's output is not JSON: " +
                                      kelto::json::describeJsonError(parsed, kMaxDepth), 0};
        return nullptr;
    }
    try {
        Builder builder(document);
        auto database = builder.build();
        database->m_readFromDwg = true;
        // Asked after `build`, since the counts are gathered while the blocks are filled.
        database->m_readWarning = builder.warning();
        return database;
    } catch (const Refusal& refusal) {
        if (error)
            *error = DrawingError{std::string("the DWG reader's output was refused: ") + refusal.what(), 0};
        return nullptr;
    }
}

} // namespace kelto::drawkit
