/*
 * Translates between the markup commands' values and the DXF group pairs of a drawing. The
 * functions keep no state; they read objects through object(), change them through
 * openForChange(), and find values by group code and subclass marker. A note is completed by
 * writeNote, which settles the text style, then the contents, then the sizes. A leader starts
 * without annotation and is tied to its note by attachNote.
 */
#include "viewer/markup/MarkupDrawing.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/text/MtextContent.h"

#include <QStringList>

#include <cmath>
#include <limits>

using kelto::drawkit::Database;
using kelto::drawkit::DbObject;
using kelto::drawkit::GroupPair;
using kelto::drawkit::ObjectId;
using kelto::drawkit::ValueText::fromInteger;

namespace MarkupDrawing {

namespace {

// A value line of a multiline text holds at most this many bytes.
constexpr std::size_t kChunkBytes = 250;

// The object a dictionary names under `name` (exactly, as AutoCAD writes
// these entries); null when there is none.
const DbObject* dictionaryEntry(const Database& drawing, const DbObject* dictionary, std::string_view name)
{
    if (!dictionary)
        return nullptr;
    const auto& pairs = dictionary->pairs();
    // An entry is a name (code 3) directly followed by a handle (350 soft, 360 hard owner).
    // Writing the bound as index + 1 keeps an empty dictionary from underflowing.
    for (std::size_t index = 0; index + 1 < pairs.size(); ++index) {
        if (pairs[index].code == 3 && pairs[index].value == name
            && (pairs[index + 1].code == 350 || pairs[index + 1].code == 360)) {
            // An unreadable handle does not end the search; a later entry of the same name can
            // still match.
            if (const auto handle = kelto::drawkit::ValueText::toHandle(pairs[index + 1].value))
                return drawing.object(drawing.idOfHandle(*handle));
        }
    }
    return nullptr;
}

std::string headerText(const Database& drawing, std::string_view name, int code, std::string fallback)
{
    return drawing.headerValue(name, code).value_or(std::move(fallback));
}

} // namespace

kelto::drawkit::EntityFactory::Look defaultLook(const Database& drawing)
{
    kelto::drawkit::EntityFactory::Look look;
    look.layer = headerText(drawing, "$CLAYER", 8, "0");
    // 256 means "by layer", and stands in for a missing or unreadable value.
    look.color = static_cast<int>(
        kelto::drawkit::ValueText::toInteger(headerText(drawing, "$CECOLOR", 62, "256")).value_or(256));
    const std::string lineType = headerText(drawing, "$CELTYPE", 6, "ByLayer");
    // A line type of "ByLayer" in any case stays out of the look, and leader() then writes no code
    // 6.
    if (!kelto::drawkit::ValueText::equalsNoCase(lineType, "ByLayer"))
        look.lineType = lineType;
    return look;
}

double annotationScale(const Database& drawing)
{
    const DbObject* root = drawing.object(drawing.rootDictionary());
    // The calls can be nested because dictionaryEntry answers a null dictionary with null, so a
    // missing variable dictionary ends at the same check as a missing variable.
    const DbObject* variable = dictionaryEntry(drawing, dictionaryEntry(drawing, root, "AcDbVariableDictionary"),
                                               "CANNOSCALE");
    if (!variable)
        return 1.0;
    const std::string scaleName(variable->value(1));
    const DbObject* list = dictionaryEntry(drawing, root, "ACAD_SCALELIST");
    if (!list)
        return 1.0;
    const auto& pairs = list->pairs();
    for (std::size_t index = 0; index + 1 < pairs.size(); ++index) {
        if (pairs[index].code != 3 || (pairs[index + 1].code != 350 && pairs[index + 1].code != 360))
            continue;
        const auto handle = kelto::drawkit::ValueText::toHandle(pairs[index + 1].value);
        const DbObject* scale = handle ? drawing.object(drawing.idOfHandle(*handle)) : nullptr;
        // Scales are matched by the name in the scale object itself (code 300), not by their key
        // in the list.
        if (!scale || scale->value(300) != scaleName)
            continue;
        const double paper = scale->real(140).value_or(1.0);
        const double units = scale->real(141).value_or(1.0);
        // At 1:100 the paper units are 1 and the drawing units 100, which gives 0.01. Zero drawing
        // units give 0 here, and the next line turns that into 1.
        const double factor = units != 0.0 ? paper / units : 0.0;
        // Callers divide by the result, so infinite, NaN, negative and tiny factors are replaced
        // by 1.
        return std::isfinite(factor) && factor >= std::numeric_limits<float>::epsilon() ? factor : 1.0;
    }
    return 1.0;
}

kelto::drawkit::EntityFactory::Pairs leader(const Database& drawing, const kelto::drawkit::EntityFactory::Look& look,
                                            const kelto::drawkit::Point3& tip, const kelto::drawkit::Point3& end)
{
    using kelto::drawkit::ValueText::fromReal;
    kelto::drawkit::EntityFactory::Pairs pairs = {GroupPair(0, "LEADER"), GroupPair(100, "AcDbEntity"),
                                                  GroupPair(8, look.layer)};
    if (!look.lineType.empty())
        pairs.emplace_back(6, look.lineType);
    // By layer is what an entity without code 62 means, so 256 is not written.
    if (look.color != 256)
        pairs.emplace_back(62, fromInteger(look.color));
    // Arrowhead on, straight segments, no annotation yet, no hook line.
    pairs.insert(pairs.end(), {GroupPair(100, "AcDbLeader"),
                               GroupPair(3, headerText(drawing, "$DIMSTYLE", 2, "Standard")), GroupPair(71, "1"),
                               GroupPair(72, "0"), GroupPair(73, "3"), GroupPair(74, "0"), GroupPair(75, "0"),
                               GroupPair(40, "0.0"), GroupPair(41, "0.0"), GroupPair(76, "2")});
    // Exactly two vertices are written, matching the count in code 76 above; the two must change
    // together.
    for (const auto& vertex : {tip, end}) {
        pairs.insert(pairs.end(), {GroupPair(10, fromReal(vertex.x)), GroupPair(20, fromReal(vertex.y)),
                                   GroupPair(30, fromReal(vertex.z))});
    }
    return pairs;
}

void attachNote(Database& drawing, ObjectId leader, ObjectId note)
{
    // The note is looked up before the leader is opened, so a missing note leaves the leader as it
    // was.
    const DbObject* text = drawing.object(note);
    if (!text)
        return;
    DbObject* object = drawing.openForChange(leader);
    // Annotation type 0 says that the annotation is a multiline text; code 340 then names it by
    // handle. The two values belong together.
    object->setInteger(73, 0, "AcDbLeader");
    object->setValue(340, kelto::drawkit::ValueText::fromHandle(text->handle()), "AcDbLeader");
}

std::string noteTextStyle(Database& drawing, const NoteFont& font, double height)
{
    const std::string face = font.face.toStdString();
    // Style names are one name whatever their case: a style that differs
    // only in case is the same style to every drawing program.
    if (const ObjectId existing = drawing.findRecord("STYLE", face))
        return drawing.recordName(existing);
    const ObjectId style = drawing.addTextStyle(face, face, {}, height, 1.0);
    if (!face.empty()) {
        // The TrueType face: pitch and family in the low byte, the character
        // set (0) above it, then the italic and bold bits.
        const long long flags = (font.pitchAndFamily & 0xFF) | (font.italic ? 0x01000000 : 0)
                                | (font.weight == 700 ? 0x02000000 : 0);
        DbObject* record = drawing.openForChange(style);
        // Extended data closes a record's pairs, so it is inserted at the very end, starting with
        // the application name in code 1001.
        record->insertPairs(record->pairs().size(), {GroupPair(1001, "ACAD"), GroupPair(1000, drawing.encodeText(face)),
                                                     GroupPair(1071, fromInteger(flags))});
    }
    return face;
}

void writeNote(Database& drawing, ObjectId note, const QString& text, const NoteFont& font, double styleHeight,
               double scale)
{
    const std::string style = noteTextStyle(drawing, font, styleHeight);
    setMtextContents(drawing, note, text);
    DbObject* object = drawing.openForChange(note);
    // The font's height is negative for character height, so the sign is turned: -10 at scale 0.01
    // becomes a text height of 1000.
    object->setReal(40, -font.height / scale, "AcDbMText");
    // A width of 0, the font's default, stays 0 at any scale, and for a multiline text that means
    // no wrapping.
    object->setReal(41, font.width / scale, "AcDbMText");
    object->setValue(7, drawing.encodeText(style), "AcDbMText");
    object->setInteger(71, 1, "AcDbMText");
}

std::string mtextContents(const QString& plain)
{
    QString text;
    text.reserve(plain.size());
    for (const QChar character : plain) {
        // The escaping backslash goes in before the character itself, which the branch below then
        // adds: "a{b" becomes "a\{b".
        if (character == QLatin1Char('\\') || character == QLatin1Char('{') || character == QLatin1Char('}'))
            text += QLatin1Char('\\');
        if (character == QLatin1Char('\n'))
            text += QStringLiteral("\\P");
        else if (character != QLatin1Char('\r'))
            text += character;
    }
    return text.toStdString();
}

void setMtextContents(Database& drawing, ObjectId mtext, const QString& plain)
{
    // Whole characters per value line, each line encoded on its own, so that
    // no line ends inside a character of the drawing's code page.
    const QString contents = QString::fromStdString(mtextContents(plain));
    // Starting with one empty line keeps back() valid, and gives an empty text an empty code 1
    // value.
    std::vector<std::string> lines(1);
    for (int index = 0; index < contents.size();) {
        // A character outside the basic plane takes two QChars, which must be encoded together; a
        // lone surrogate goes through by itself.
        const int length = contents.at(index).isHighSurrogate() && index + 1 < contents.size() ? 2 : 1;
        const std::string encoded = drawing.encodeText(contents.mid(index, length).toStdString());
        // The size is measured after encoding, as the limit counts bytes and not characters.
        if (lines.back().size() + encoded.size() > kChunkBytes)
            lines.emplace_back();
        lines.back() += encoded;
        index += length;
    }
    DbObject* object = drawing.openForChange(mtext);
    // The old code 3 pieces go first; otherwise parts of the former text would stay in front of
    // the new one.
    object->remove(3, "AcDbMText");
    // The last line goes into code 1 and the earlier ones into code 3: 600 ASCII characters become
    // two code 3 values of 250 bytes and a code 1 value of 100.
    object->setValue(1, lines.back(), "AcDbMText");
    lines.pop_back();
    std::vector<GroupPair> pieces;
    for (std::string& line : lines)
        pieces.emplace_back(3, std::move(line));
    // The position of code 1 is looked up only now, since the removal above can shift it. The
    // pieces must stand before it in reading order.
    object->insertPairs(*object->find(1, "AcDbMText"), std::move(pieces));
}

QString mtextPlainText(const Database& drawing, ObjectId mtext)
{
    const DbObject* object = drawing.object(mtext);
    if (!object)
        return {};
    const auto content = kelto::drawkit::MtextContent::parse(kelto::drawkit::MtextContent::entityText(drawing, *object));
    QStringList paragraphs;
    for (const auto& paragraph : content.paragraphs()) {
        // Characters are gathered as whole code points, so those outside the basic plane survive
        // the conversion to QString.
        std::u32string characters;
        for (const auto& character : paragraph)
            characters += character.code;
        paragraphs << QString::fromUcs4(characters.data(), int(characters.size()));
    }
    return paragraphs.join(QLatin1Char('\n'));
}

void insertPolylineVertex(Database& drawing, ObjectId polyline, std::size_t index, double x, double y)
{
    DbObject* object = drawing.openForChange(polyline);
    const std::vector<std::size_t> vertices = object->findAll(10, "AcDbPolyline");
    // Inserting right before the code 10 of the vertex at this index keeps that vertex's own
    // values behind its own x.
    const std::size_t at = index < vertices.size() ? vertices[index] : object->pairs().size();
    object->insertPairs(at, {GroupPair(10, kelto::drawkit::ValueText::fromReal(x)),
                             GroupPair(20, kelto::drawkit::ValueText::fromReal(y))});
    // The indices were taken before the insert, so one is added: a third vertex finds two and sets
    // the count to 3.
    object->setInteger(90, static_cast<long long>(vertices.size() + 1), "AcDbPolyline");
}

std::vector<kelto::drawkit::Point3> polylineVertices(const Database& drawing, ObjectId polyline)
{
    std::vector<kelto::drawkit::Point3> points;
    const DbObject* object = drawing.object(polyline);
    if (!object)
        return points;
    const auto& pairs = object->pairs();
    for (const std::size_t index : object->findAll(10, "AcDbPolyline")) {
        const double x = kelto::drawkit::ValueText::toReal(pairs[index].value).value_or(0.0);
        // y is taken only from a code 20 directly after the x; a missing or unreadable coordinate
        // counts as 0, so the number of points still matches the vertices.
        const double y = index + 1 < pairs.size() && pairs[index + 1].code == 20
                             ? kelto::drawkit::ValueText::toReal(pairs[index + 1].value).value_or(0.0)
                             : 0.0;
        points.push_back({x, y, 0.0});
    }
    return points;
}

void setTrueColor(Database& drawing, ObjectId entity, std::uint32_t rgb)
{
    // The mask lets callers pass QColor::rgb() as it is, whose alpha byte has no place in code
    // 420.
    drawing.openForChange(entity)->setInteger(420, rgb & 0xFFFFFF, "AcDbEntity");
}

void setLeaderLineColor(Database& drawing, ObjectId leader, std::uint32_t rgb)
{
    // A dimension variable override of the leader: DIMCLRD (176) as a true
    // colour, in the leader's "DSTYLE" list of its ACAD data, which takes the
    // place of any ACAD data the leader had.
    DbObject* object = drawing.openForChange(leader);
    const auto& old = object->pairs();
    const std::size_t start = object->extendedDataStart();
    // Everything before the extended data is copied unchanged. The new list is built apart from
    // the old pairs, which are still being read.
    std::vector<GroupPair> pairs(old.begin(), old.begin() + long(start));
    bool acad = false;
    for (std::size_t index = start; index < old.size(); ++index) {
        // Code 1001 opens the data of one application, and the flag holds until the next 1001.
        // This drops the ACAD block whole and keeps those of other applications.
        if (old[index].code == 1001)
            acad = old[index].value == "ACAD";
        if (!acad)
            pairs.push_back(old[index]);
    }
    // The override is a pair of variable number (1070) and value (1071) between braces. The top
    // byte 0xC2 marks a true colour, so red 0xFF0000 is stored as 0xC2FF0000.
    pairs.insert(pairs.end(), {GroupPair(1001, "ACAD"), GroupPair(1000, "DSTYLE"), GroupPair(1002, "{"),
                               GroupPair(1070, "176"), GroupPair(1071, fromInteger(0xC2000000LL | (rgb & 0xFFFFFF))),
                               GroupPair(1002, "}")});
    object->replaceAllPairs(std::move(pairs));
}

} // namespace MarkupDrawing
