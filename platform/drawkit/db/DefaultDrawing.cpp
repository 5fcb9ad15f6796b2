/*
 * Builds the DXF text of an empty drawing, with a model space, one paper space and the standard
 * table records, by appending pairs to a single string. The sections are written in file order,
 * and each pair belongs to the object begun last, so the order of calls is the structure of the
 * file. Handles are fixed in advance, which lets a record refer to an object that is written only
 * later. Version and code page affect the header alone; the rest of the text is the same for each
 * known version.
 */
#include "platform/drawkit/db/DefaultDrawing.h"

#include "platform/drawkit/db/RecordFactory.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/dxf/DxfWriter.h"

#include <array>

namespace kelto::drawkit::DefaultDrawing {

namespace {

using Pairs = RecordFactory::Pairs;

// Handles of the default objects; the header's $HANDSEED follows the last.
enum Handle : std::uint64_t {
    // Numbered without gaps from 1 to 30, which makes kFirstFree 31, or 1F in hexadecimal. A new
    // object goes anywhere before kFirstFree, and the seed moves along. 0 stays unused because it
    // is passed as the owner of objects that have none.
    kVportTable = 1, kActiveVport, kLinetypeTable, kByBlock, kByLayer, kContinuous, kLayerTable, kLayerZero,
    kStyleTable, kStandardStyle, kViewTable, kUcsTable, kAppidTable, kAcadAppid, kDimstyleTable, kStandardDimstyle,
    kBlockRecordTable, kModelRecord, kPaperRecord, kModelBlock, kModelBlockEnd, kPaperBlock, kPaperBlockEnd,
    kRootDictionary, kGroupDictionary, kLayoutDictionary, kPlotStyleDictionary, kNormalPlotStyle, kModelLayout,
    kPaperLayout, kFirstFree
};

// Nothing here checks the nesting: callers must close their sections and tables themselves.
class Emitter {
public:
    void pairs(const Pairs& list)
    {
        for (const GroupPair& pair : list)
            DxfWriter::appendPair(out, pair.code, pair.value);
    }
    // Writes the opening pairs of an object, with handle and owner added by withHandle, so the
    // lists passed in leave those out. Pairs emitted afterwards continue the same object until the
    // next 0 pair.
    void object(Pairs list, std::uint64_t handle, std::uint64_t owner)
    {
        pairs(RecordFactory::withHandle(std::move(list), handle, owner));
    }
    void pair(int code, std::string_view value) { DxfWriter::appendPair(out, code, value); }
    // Code 10 writes 10, 20 and 30. Points with only two coordinates are therefore written pair by
    // pair.
    void point(int code, double x, double y, double z)
    {
        pair(code, ValueText::fromReal(x));
        pair(code + 10, ValueText::fromReal(y));
        pair(code + 20, ValueText::fromReal(z));
    }
    void variable(std::string_view name, int code, std::string_view value)
    {
        pair(9, name);
        pair(code, value);
    }
    // Header points always start at code 10, whatever the variable is called.
    void pointVariable(std::string_view name, double x, double y, double z)
    {
        pair(9, name);
        point(10, x, y, z);
    }
    void beginSection(std::string_view name)
    {
        pair(0, "SECTION");
        pair(2, name);
    }
    void endSection() { pair(0, "ENDSEC"); }

    std::string out;
};

std::string hex(std::uint64_t handle)
{
    return ValueText::fromHandle(handle);
}

void header(Emitter& e, std::string_view version, std::string_view codePage)
{
    e.beginSection("HEADER");
    e.variable("$ACADVER", 1, version);
    e.variable("$DWGCODEPAGE", 3, codePage);
    e.pointVariable("$INSBASE", 0, 0, 0);
    // The minimum lies above the maximum, which marks the extents as empty: there is no geometry
    // yet.
    e.pointVariable("$EXTMIN", 1e20, 1e20, 1e20);
    e.pointVariable("$EXTMAX", -1e20, -1e20, -1e20);
    // The limits have only x and y, so pointVariable, which would add a 30 pair, does not fit.
    e.pair(9, "$LIMMIN");
    e.pair(10, "0.0");
    e.pair(20, "0.0");
    e.pair(9, "$LIMMAX");
    e.pair(10, "420.0");
    e.pair(20, "297.0");
    e.variable("$TEXTSIZE", 40, "2.5");
    e.variable("$CLAYER", 8, "0");
    e.variable("$CELTYPE", 6, "ByLayer");
    e.variable("$TEXTSTYLE", 7, "Standard");
    e.variable("$DIMSTYLE", 2, "Standard");
    e.variable("$LUNITS", 70, "2");
    e.variable("$INSUNITS", 70, "4");
    e.variable("$MEASUREMENT", 70, "1");
    e.variable("$PDMODE", 70, "0");
    e.variable("$PDSIZE", 40, "0.0");
    e.variable("$HANDSEED", 5, hex(kFirstFree));
    e.endSection();
    e.beginSection("CLASSES");
    e.endSection();
}

// Writes only the head of a table. The caller must follow it with exactly `count` records and an
// ENDTAB.
void table(Emitter& e, std::string_view name, std::uint64_t handle, int count)
{
    Pairs head = RecordFactory::table(name);
    // Relies on the count being the fourth pair of RecordFactory::table, and has to happen before
    // object() adds the handle and owner pairs. For LTYPE it becomes 3.
    head[3].value = ValueText::fromInteger(count);
    e.object(std::move(head), handle, 0);
}

void activeViewport(Emitter& e)
{
    Pairs vport = {GroupPair(0, "VPORT"), GroupPair(100, "AcDbSymbolTableRecord"),
                   GroupPair(100, "AcDbViewportTableRecord"), GroupPair(2, "*Active"), GroupPair(70, "0")};
    // Only the head passes through object(); the pairs below it complete the same VPORT record, so
    // no other object may be emitted in between.
    e.object(vport, kActiveVport, kVportTable);
    e.point(10, 0, 0, 0);
    e.pair(11, "1.0");
    e.pair(21, "1.0");
    // The view centre is the middle of the 420 by 297 limits: 210 and 148.5. The height of 297 and
    // the ratio 1.414, about 420 / 297, below make the view show just that area.
    e.pair(12, "210.0");
    e.pair(22, "148.5");
    e.pair(13, "0.0");
    e.pair(23, "0.0");
    e.pair(14, "10.0");
    e.pair(24, "10.0");
    e.pair(15, "10.0");
    e.pair(25, "10.0");
    e.point(16, 0, 0, 1);
    e.point(17, 0, 0, 0);
    e.pair(40, "297.0");
    e.pair(41, "1.414");
    e.pair(42, "50.0");
    e.pair(43, "0.0");
    e.pair(44, "0.0");
    e.pair(50, "0.0");
    e.pair(51, "0.0");
    for (const auto& [code, value] : std::array<std::pair<int, const char*>, 10>{
             {{71, "0"}, {72, "1000"}, {73, "1"}, {74, "3"}, {75, "0"}, {76, "0"}, {77, "0"}, {78, "0"},
              {281, "0"}, {65, "1"}}})
        e.pair(code, value);
}

void tables(Emitter& e)
{
    e.beginSection("TABLES");
    table(e, "VPORT", kVportTable, 1);
    activeViewport(e);
    e.pair(0, "ENDTAB");
    table(e, "LTYPE", kLinetypeTable, 3);
    e.object(RecordFactory::linetype("ByBlock", ""), kByBlock, kLinetypeTable);
    e.object(RecordFactory::linetype("ByLayer", ""), kByLayer, kLinetypeTable);
    e.object(RecordFactory::linetype("Continuous", "Solid line"), kContinuous, kLinetypeTable);
    e.pair(0, "ENDTAB");
    table(e, "LAYER", kLayerTable, 1);
    // Refers to the plot style placeholder that is not written until the OBJECTS section; the
    // fixed handle makes this possible.
    e.object(RecordFactory::layer("0", 7, "Continuous", hex(kNormalPlotStyle)), kLayerZero, kLayerTable);
    e.pair(0, "ENDTAB");
    table(e, "STYLE", kStyleTable, 1);
    e.object(RecordFactory::textStyle("Standard", "txt", "", 0.0, 1.0), kStandardStyle, kStyleTable);
    e.pair(0, "ENDTAB");
    table(e, "VIEW", kViewTable, 0);
    e.pair(0, "ENDTAB");
    table(e, "UCS", kUcsTable, 0);
    e.pair(0, "ENDTAB");
    table(e, "APPID", kAppidTable, 1);
    e.object(RecordFactory::applicationId("ACAD"), kAcadAppid, kAppidTable);
    e.pair(0, "ENDTAB");
    table(e, "DIMSTYLE", kDimstyleTable, 1);
    e.object({GroupPair(0, "DIMSTYLE"), GroupPair(100, "AcDbSymbolTableRecord"),
              GroupPair(100, "AcDbDimStyleTableRecord"), GroupPair(2, "Standard"), GroupPair(70, "0"),
              GroupPair(340, hex(kStandardStyle))},
             kStandardDimstyle, kDimstyleTable);
    e.pair(0, "ENDTAB");
    table(e, "BLOCK_RECORD", kBlockRecordTable, 2);
    Pairs model = RecordFactory::blockRecord("*Model_Space");
    // Relies on the layout handle being the last pair of the block record. The layout points back
    // at this record through its closing 330 pair, so both sides must be changed together.
    model.back().value = hex(kModelLayout);
    e.object(model, kModelRecord, kBlockRecordTable);
    Pairs paper = RecordFactory::blockRecord("*Paper_Space");
    paper.back().value = hex(kPaperLayout);
    e.object(paper, kPaperRecord, kBlockRecordTable);
    e.pair(0, "ENDTAB");
    e.endSection();
}

void blocks(Emitter& e)
{
    e.beginSection("BLOCKS");
    // BLOCK and ENDBLK are both owned by the block record, not by one another. Nothing stands
    // between them, as both spaces start out empty.
    e.object(RecordFactory::blockBegin("*Model_Space", {}), kModelBlock, kModelRecord);
    e.object(RecordFactory::blockEnd(), kModelBlockEnd, kModelRecord);
    Pairs paperBegin = RecordFactory::blockBegin("*Paper_Space", {});
    // A 67 pair of 1 marks paper space, on the block's beginning and end alike. Position 2 counts
    // in the list as the factory returns it, before object() adds handle and owner.
    paperBegin.insert(paperBegin.begin() + 2, GroupPair(67, "1"));
    e.object(paperBegin, kPaperBlock, kPaperRecord);
    Pairs paperEnd = RecordFactory::blockEnd();
    paperEnd.insert(paperEnd.begin() + 2, GroupPair(67, "1"));
    e.object(paperEnd, kPaperBlockEnd, kPaperRecord);
    e.endSection();
    e.beginSection("ENTITIES");
    e.endSection();
}

void dictionary(Emitter& e, std::uint64_t handle, std::uint64_t owner,
                const std::vector<std::pair<std::string_view, std::uint64_t>>& entries)
{
    // The entries follow as loose pairs, a name (3) and then its handle (350), so they have to
    // come directly after the head. An empty list leaves just the head.
    e.object(RecordFactory::dictionary(false), handle, owner);
    for (const auto& [name, entry] : entries) {
        e.pair(3, name);
        e.pair(350, hex(entry));
    }
}

// A layout with plot settings for an A3 sheet in millimetres, plotted 1:1.
void layout(Emitter& e, std::uint64_t handle, std::string_view name, int tabOrder, std::uint64_t record)
{
    e.object({GroupPair(0, "LAYOUT"), GroupPair(100, "AcDbPlotSettings"), GroupPair(1, ""),
              GroupPair(2, "none_device"), GroupPair(4, "ISO_A3_(420.00_x_297.00_MM)"), GroupPair(6, "")},
             handle, kLayoutDictionary);
    for (int code : {40, 41, 42, 43})
        e.pair(code, "7.5");
    e.pair(44, "420.0");
    e.pair(45, "297.0");
    for (int code : {46, 47, 48, 49, 140, 141})
        e.pair(code, "0.0");
    e.pair(142, "1.0");
    e.pair(143, "1.0");
    // The model layout is recognised by tab order 0. Its flags differ from those of a paper layout
    // by a single bit, 1024.
    e.pair(70, tabOrder == 0 ? "1712" : "688");
    e.pair(72, "1");
    e.pair(73, "1");
    e.pair(74, "5");
    e.pair(7, "");
    e.pair(75, "16");
    e.pair(147, "1.0");
    e.pair(148, "0.0");
    e.pair(149, "0.0");
    // Codes such as 1 and 70 occur on both sides of this marker with different meanings: before it
    // 1 is empty, after it 1 is the layout's name. Moving a pair across the marker changes what it
    // says.
    e.pair(100, "AcDbLayout");
    e.pair(1, name);
    e.pair(70, "1");
    e.pair(71, ValueText::fromInteger(tabOrder));
    e.pair(10, "0.0");
    e.pair(20, "0.0");
    e.pair(11, "420.0");
    e.pair(21, "297.0");
    e.point(12, 0, 0, 0);
    // Minimum above maximum again, so the layout starts with empty extents.
    e.point(14, 1e20, 1e20, 1e20);
    e.point(15, -1e20, -1e20, -1e20);
    e.pair(146, "0.0");
    e.point(13, 0, 0, 0);
    e.point(16, 1, 0, 0);
    e.point(17, 0, 1, 0);
    e.pair(76, "1");
    e.pair(330, hex(record));
}

void objects(Emitter& e)
{
    e.beginSection("OBJECTS");
    // The root dictionary comes first and has no owner; the dictionaries named in it are written
    // below with the root as their owner.
    dictionary(e, kRootDictionary, 0,
               {{"ACAD_GROUP", kGroupDictionary}, {"ACAD_LAYOUT", kLayoutDictionary},
                {"ACAD_PLOTSTYLENAME", kPlotStyleDictionary}});
    dictionary(e, kGroupDictionary, kRootDictionary, {});
    // These names must match the ones passed to layout() below, since each layout also carries its
    // name itself.
    dictionary(e, kLayoutDictionary, kRootDictionary, {{"Layout1", kPaperLayout}, {"Model", kModelLayout}});
    // Spelled out instead of using dictionary(), because that helper puts the entries last, while
    // here a second subclass with the default entry has to follow them. The only entry is also the
    // default.
    e.object({GroupPair(0, "ACDBDICTIONARYWDFLT"), GroupPair(100, "AcDbDictionary"), GroupPair(281, "1"),
              GroupPair(3, "Normal"), GroupPair(350, hex(kNormalPlotStyle)),
              GroupPair(100, "AcDbDictionaryWithDefault"), GroupPair(340, hex(kNormalPlotStyle))},
             kPlotStyleDictionary, kRootDictionary);
    e.object({GroupPair(0, "ACDBPLACEHOLDER")}, kNormalPlotStyle, kPlotStyleDictionary);
    layout(e, kModelLayout, "Model", 0, kModelRecord);
    layout(e, kPaperLayout, "Layout1", 1, kPaperRecord);
    e.endSection();
}

} // namespace

// Compares the whole text exactly, so a lower-case or padded version is not known.
bool isKnownVersion(std::string_view acadVersion)
{
    for (std::string_view known : {"AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"}) {
        if (acadVersion == known)
            return true;
    }
    return false;
}

std::string text(std::string_view acadVersion, std::string_view codePage)
{
    // Stops before anything is emitted: an unknown version gives an empty string, not a partial
    // drawing. The code page is written as given, without a check.
    if (!isKnownVersion(acadVersion))
        return {};
    Emitter e;
    header(e, acadVersion, codePage);
    tables(e);
    blocks(e);
    objects(e);
    e.pair(0, "EOF");
    return e.out;
}

} // namespace kelto::drawkit::DefaultDrawing
