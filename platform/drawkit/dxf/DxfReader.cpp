/*
 * Splits DXF text into lines, joins each group code line with the value line after it, gathers
 * pairs into objects that stop before the next code 0, and nests these in a Database as sections,
 * tables, blocks and entity sequences. Control goes down from read through parse and parseSection
 * to the block, table and entity parsers, which pull text up through nextObject, nextPair and
 * nextLine. They share one cursor (m_position, m_line) and what has been read ahead, so objects
 * can only be consumed in file order. Damage is thrown as an exception and caught in read, which
 * runs buildIndex and checkDrawing after a complete parse.
 */
#include "platform/drawkit/dxf/DxfReader.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/MeteredRead.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/dxf/DxfSyntaxError.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kelto::drawkit {

namespace {
// Both bounds are inclusive: parseCode accepts -5 and 1071, and refuses -6 and 1072.
constexpr int kLowestCode = -5;
constexpr int kHighestCode = 1071;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kBinaryDxfMark = "AutoCAD Binary DXF";

std::string at(long line)
{
    return "line " + std::to_string(line) + ": ";
}

// Quotes file text for an error message: control bytes become "?" so that the message stays on one
// line, and text over 40 bytes is cut and ends in "...".
std::string shown(std::string_view text)
{
    constexpr std::size_t limit = 40;
    std::string result;
    for (char c : text.substr(0, limit))
        result += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    return "\"" + result + (text.size() > limit ? "...\"" : "\"");
}

// "AC" and four digits, as every AutoCAD version is named.
bool isVersionName(std::string_view version)
{
    if (version.size() != 6 || version.substr(0, 2) != "AC")
        return false;
    for (char c : version.substr(2)) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// An ASCII DXF file begins with a group code line, so text that opens with "AC10" and two more
// digits cannot be one.
bool isDwgSignature(std::string_view text)
{
    if (text.size() < 6 || text.substr(0, 4) != "AC10")
        return false;
    return std::isdigit(static_cast<unsigned char>(text[4])) && std::isdigit(static_cast<unsigned char>(text[5]));
}

// A file that is not ASCII DXF at all: said before any line is read.
std::optional<std::string> formatProblem(std::string_view text)
{
    if (text.empty())
        return std::string("the file is empty");
    if (isDwgSignature(text)) {
        return "the file is a binary DWG drawing (version " + std::string(text.substr(0, 6)) +
               "); DWG drawings are read from files, from AutoCAD 2000 (AC1015) to 2018 (AC1032)";
    }
    if (text.substr(0, kBinaryDxfMark.size()) == kBinaryDxfMark)
        return std::string("the file is a binary DXF drawing; only ASCII DXF drawings can be read");
    return std::nullopt;
}
} // namespace

DxfReader::DxfReader(Database& database, std::string_view text, bool crlf, MeteredRead* progress)
    : m_database(database), m_text(text), m_crlf(crlf), m_progress(progress)
{
}

std::unique_ptr<Database> DxfReader::readFile(const std::string& path, DrawingError* error, MeteredRead* progress)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = DrawingError{"cannot open the drawing '" + path + "': " + std::strerror(errno), 0};
        return nullptr;
    }
    std::ostringstream content;
    content << in.rdbuf();
    // The inner read knows only the text, so its message gets the path put in front here, while
    // its line number is passed on unchanged.
    DrawingError reason;
    auto database = read(content.str(), &reason, progress);
    if (!database && error)
        *error = DrawingError{"cannot read the drawing '" + path + "': " + reason.message, reason.line};
    return database;
}

// The text is held by value for the whole call because body and each reader's m_text are views
// into it. What goes into the database is copied out of those views, so the result does not depend
// on the text afterwards.
std::unique_ptr<Database> DxfReader::read(std::string text, DrawingError* error, MeteredRead* progress)
{
    if (const auto problem = formatProblem(text)) {
        if (error)
            *error = DrawingError{*problem, 0};
        return nullptr;
    }
    std::string_view body(text);
    std::string prefix;
    // The mark has to go before parsing, as parseCode would refuse it as part of the first group
    // code. It is kept in m_prefix, which the writer puts out first.
    if (body.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        prefix = std::string(kUtf8Mark);
        body.remove_prefix(kUtf8Mark.size());
    }
    // The first line end decides for the whole file: in "0\r\nSECTION" the "\n" is at 2 and the
    // byte at 1 is "\r", so crlf is true. Text without a line end, or starting with a bare "\n",
    // gives false.
    const std::size_t firstEnd = body.find('\n');
    bool crlf = firstEnd != std::string_view::npos && firstEnd > 0 && body[firstEnd - 1] == '\r';
    // Runs at most twice: nextLine throws LineEndMismatch only while m_crlf is set, and the retry
    // clears it. Each pass needs a new Database, since the abandoned one already holds objects and
    // handles that would clash with the second reading.
    for (;;) {
        std::unique_ptr<Database> database(new Database());
        database->m_prefix = prefix;
        database->m_crlf = crlf;
        try {
            DxfReader reader(*database, body, crlf, progress);
            reader.parse();
            database->buildIndex();
            reader.checkDrawing();
            return database;
        } catch (const LineEndMismatch&) {
            // Mixed line ends: read again taking every "\n" as the end, so
            // that a carriage return stays in the value it follows.
            crlf = false;
        } catch (const DxfSyntaxError& failure) {
            if (error)
                *error = DrawingError{failure.what(), failure.line()};
            return nullptr;
        }
    }
}

// Gives the next line without its line end and counts it, so m_line is the 1-based number of the
// line last returned. A last line with no "\n" is still returned, with ended false; false as the
// result means that no text is left.
bool DxfReader::nextLine(std::string_view& line, bool& ended)
{
    if (m_position >= m_text.size())
        return false;
    const void* found = std::memchr(m_text.data() + m_position, '\n', m_text.size() - m_position);
    if (!found) {
        line = m_text.substr(m_position);
        m_position = m_text.size();
        ended = false;
    } else {
        const std::size_t newline = static_cast<std::size_t>(static_cast<const char*>(found) - m_text.data());
        line = m_text.substr(m_position, newline - m_position);
        m_position = newline + 1;
        ended = true;
        if (m_crlf) {
            if (line.empty() || line.back() != '\r')
                throw LineEndMismatch{};
            line.remove_suffix(1);
        }
    }
    ++m_line;
    return true;
}

// The whole trimmed line must be one integer in range: " 10" gives 10, while "10x", "+5" and a
// number too large for int are refused. Errors use m_line, so this must run before the value line
// is read.
int DxfReader::parseCode(std::string_view codeText) const
{
    const std::string_view digits = ValueText::trimmed(codeText);
    if (digits.empty())
        throw DxfSyntaxError(m_line, at(m_line) + "expected a group code, found an empty line");
    int code = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (ec != std::errc() || end != digits.data() + digits.size())
        throw DxfSyntaxError(m_line, at(m_line) + "expected a group code, found " + shown(codeText));
    if (code < kLowestCode || code > kHighestCode)
        throw DxfSyntaxError(m_line, at(m_line) + "group code " + std::to_string(code) + " does not exist");
    return code;
}

// Returns 0 when the line can be rebuilt from the code alone, otherwise a 1-based index into
// m_codeLines, where the exact spelling is kept. In a padded file code 0 is usual as "  0"; a
// plain "0" there is stored, and the first such line gets index 1.
std::uint32_t DxfReader::keepCodeLine(int code, std::string_view codeText)
{
    // The file's first code line settles the layout for all the others: a leading space means
    // codes are padded to three columns. A wrong guess costs only more stored lines, not fidelity.
    if (m_firstCode) {
        m_database.m_paddedCodes = !codeText.empty() && codeText.front() == ' ';
        m_firstCode = false;
    }
    char usual[16];
    char* digitsEnd = std::to_chars(usual, usual + sizeof usual, code).ptr;
    std::string_view digits(usual, static_cast<std::size_t>(digitsEnd - usual));
    const std::size_t padding = m_database.m_paddedCodes && digits.size() < 3 ? 3 - digits.size() : 0;
    if (codeText.size() == digits.size() + padding && codeText.substr(padding) == digits &&
        codeText.find_first_not_of(' ') == padding)
        return 0;
    m_database.m_codeLines.emplace_back(codeText);
    return static_cast<std::uint32_t>(m_database.m_codeLines.size());
}

// False means that the text ended cleanly between two pairs. An end after the code, whether its
// line lacks a line end or no value line follows, is truncation and throws.
bool DxfReader::nextPair(GroupPair& pair)
{
    std::string_view codeText;
    bool ended = true;
    if (!nextLine(codeText, ended))
        return false;
    const int code = parseCode(codeText);
    std::string_view valueText;
    if (!ended || !nextLine(valueText, ended)) {
        throw DxfSyntaxError(m_line, at(m_line) + "the file ends after group code " + std::to_string(code) +
                                         ", before its value: it is truncated");
    }
    // Overwritten by each pair, so that after the EOF pair it tells whether the end marker's own
    // line was terminated.
    m_lastLineEnded = ended;
    pair.code = code;
    pair.codeLine = keepCodeLine(code, codeText);
    pair.value.assign(valueText.data(), valueText.size());
    return true;
}

// Returns the next object, or nothing at the end of the text. An object's end shows only when the
// next code 0 pair has been read, so that pair waits in m_pending and opens the following object.
// The first object of a file may start with another code.
std::optional<DbObject> DxfReader::nextObject()
{
    if (m_peeked) {
        std::optional<DbObject> object = std::move(m_peeked);
        // Moving from an optional leaves it engaged, so without the reset the next call would
        // return an emptied object.
        m_peeked.reset();
        return object;
    }
    std::vector<GroupPair> pairs;
    long line = m_pendingLine;
    if (m_pending) {
        pairs.push_back(std::move(*m_pending));
        m_pending.reset();
    } else {
        GroupPair first;
        if (!nextPair(first))
            return std::nullopt;
        // m_line now stands on the value, so the pair's code line, which counts as the object's
        // line, is one less.
        line = m_line - 1;
        pairs.push_back(std::move(first));
    }
    // Nothing after the end marker is read as pairs: it is kept as it is.
    if (pairs.front().code == 0 && ValueText::trimmed(pairs.front().value) == "EOF")
        return DbObject(std::move(pairs), line);
    GroupPair next;
    while (nextPair(next)) {
        if (next.code == 0) {
            m_pending = std::move(next);
            m_pendingLine = m_line - 1;
            break;
        }
        pairs.push_back(std::move(next));
    }
    return DbObject(std::move(pairs), line);
}

// Reads one object ahead and parks it in m_peeked, where nextObject looks first. The pointer holds
// only until the next nextObject or take.
const DbObject* DxfReader::peek()
{
    if (!m_peeked)
        m_peeked = nextObject();
    return m_peeked ? &*m_peeked : nullptr;
}

// Call only after peek has returned an object: the result is dereferenced without a test.
DbObject DxfReader::take()
{
    std::optional<DbObject> object = nextObject();
    return std::move(*object);
}

// Every object of the drawing is stored through here, children and terminators included, so the
// check for duplicate handles covers them all. A group of pairs without a type is stored without
// looking for a handle or owner.
ObjectId DxfReader::add(DbObject object)
{
    if (!object.type().empty()) {
        // DIMSTYLE records carry their handle in code 105; other objects use code 5.
        const int handleCode = object.isType("DIMSTYLE") ? 105 : 5;
        if (const auto index = object.find(handleCode)) {
            const long line = object.line() + 2 * static_cast<long>(*index) + 1;
            const std::string& text = object.pairs()[*index].value;
            const auto handle = ValueText::toHandle(text);
            if (!handle) {
                throw DxfSyntaxError(line, at(line) + "the handle " + shown(text) + " of the " +
                                               std::string(object.type()) + " is not a hexadecimal number");
            }
            const ObjectId earlier = m_database.idOfHandle(*handle);
            if (!earlier.isNull()) {
                const DbObject& first = *m_database.object(earlier);
                throw DxfSyntaxError(line, at(line) + "handle " + ValueText::fromHandle(*handle) + " of the " +
                                               std::string(object.type()) + " is already used by the " +
                                               std::string(first.type()) + " at line " +
                                               std::to_string(first.line()) + "; every object needs its own handle");
            }
            object.m_handle = *handle;
        }
        // Owner 0 stands for an object with no usable code 330.
        object.m_owner = object.handleAt(330).value_or(0);
    }
    // m_position may already be past this object, by the pair or object read ahead.
    if (m_progress)
        m_progress->reached(m_position);
    return m_database.addObject(std::move(object));
}

// Only SECTION, EOF and groups without a type may stand at the top level. EOF is the one
// successful way out; running out of text first is an error.
void DxfReader::parse()
{
    while (std::optional<DbObject> object = nextObject()) {
        const std::string type(ValueText::trimmed(object->type()));
        if (type == "EOF") {
            m_database.m_eof = add(std::move(*object));
            m_database.m_finalNewline = m_lastLineEnded;
            // nextObject reads nothing past the EOF pair, so m_position is just behind it and the
            // rest of the text, possibly empty, is the trailer.
            m_database.m_trailer = std::string(m_text.substr(m_position));
            return;
        }
        if (type == "SECTION") {
            parseSection(std::move(*object));
        } else if (type.empty()) {
            // Pairs outside any section, such as leading comments, become a section with items but
            // no head or end, which keeps their place in the file order.
            Database::Section loose;
            loose.items.push_back(add(std::move(*object)));
            m_database.m_sections.push_back(loose);
        } else {
            throw DxfSyntaxError(object->line(), at(object->line()) + "expected SECTION or EOF, found " + shown(type));
        }
    }
    throw DxfSyntaxError(m_line, at(m_line) + "the file ends without its end marker (0 EOF): it is truncated");
}

void DxfReader::parseSection(DbObject head)
{
    const long headLine = head.line();
    auto& pairs = head.m_pairs;
    if (pairs.size() < 2 || pairs[1].code != 2)
        throw DxfSyntaxError(headLine + 2, at(headLine + 2) + "a SECTION must be followed by its name (group code 2)");
    // Trimmed and put in upper case for the comparisons below; the pair itself keeps the file's
    // spelling.
    const std::string name = ValueText::upper(ValueText::trimmed(pairs[1].value));
    std::vector<GroupPair> body(std::make_move_iterator(pairs.begin() + 2), std::make_move_iterator(pairs.end()));
    pairs.resize(2);
    const std::size_t sectionIndex = m_database.m_sections.size();
    m_database.m_sections.push_back(Database::Section{add(std::move(head)), {}, {}});
    const auto items = [&]() -> std::vector<ObjectId>& { return m_database.m_sections[sectionIndex].items; };
    if (!body.empty())
        items().push_back(add(DbObject(std::move(body), headLine + 4)));
    // Checked once the header pairs are stored, so that an unsupported version is reported before
    // the rest of the file is parsed.
    if (name == "HEADER") {
        m_headerSeen = true;
        checkVersion();
    }
    for (;;) {
        std::optional<DbObject> object = nextObject();
        if (!object) {
            throw DxfSyntaxError(m_line, at(m_line) + "the file ends inside the " + name + " section of line " +
                                             std::to_string(headLine) + ": it is truncated");
        }
        const std::string_view type = object->type();
        if (type == "ENDSEC") {
            m_database.m_sections[sectionIndex].end = add(std::move(*object));
            return;
        }
        // Neither may occur inside a section, so meeting one means that ENDSEC is absent; the
        // error names both places.
        if (type == "SECTION" || type == "EOF") {
            throw DxfSyntaxError(object->line(), at(object->line()) + "the " + name + " section of line " +
                                                     std::to_string(headLine) + " is not closed by ENDSEC");
        }
        // Tables, blocks and entities in their own sections are nested; whatever else comes, in
        // these or other sections, is stored flat in file order.
        if (name == "TABLES" && type == "TABLE")
            items().push_back(parseBlockOrTable(std::move(*object), "ENDTAB", false));
        else if (name == "BLOCKS" && type == "BLOCK")
            items().push_back(parseBlockOrTable(std::move(*object), "ENDBLK", true));
        else if (name == "ENTITIES")
            items().push_back(parseEntity(std::move(*object)));
        else
            items().push_back(add(std::move(*object)));
    }
}

// The head is stored first, so its id exists before its children are read; they are gathered
// locally and handed over when endType arrives. An empty table or block is accepted.
ObjectId DxfReader::parseBlockOrTable(DbObject head, std::string_view endType, bool holdsEntities)
{
    const std::string type(head.type());
    const long headLine = head.line();
    const ObjectId id = add(std::move(head));
    std::vector<ObjectId> children;
    for (;;) {
        std::optional<DbObject> object = nextObject();
        if (!object) {
            throw DxfSyntaxError(m_line, at(m_line) + "the file ends inside the " + type + " of line " +
                                             std::to_string(headLine) + ": it is truncated");
        }
        const std::string_view childType = object->type();
        if (childType == endType) {
            DbObject& parent = *m_database.storedObject(id);
            parent.m_children = std::move(children);
            parent.m_terminator = add(std::move(*object));
            return id;
        }
        // A second head of the same type, or a section boundary, shows that the end was left out.
        // Without this test the following objects would be taken as children.
        if (childType == type || childType == "ENDSEC" || childType == "SECTION" || childType == "EOF") {
            throw DxfSyntaxError(object->line(), at(object->line()) + "the " + type + " of line " +
                                                     std::to_string(headLine) + " is not closed by " +
                                                     std::string(endType));
        }
        // Entities in a block can have attributes or vertices of their own; table records have no
        // such sequence.
        children.push_back(holdsEntities ? parseEntity(std::move(*object)) : add(std::move(*object)));
    }
}

// Stores an entity and, for INSERT and POLYLINE, the ATTRIB or VERTEX objects after it up to
// SEQEND. Peeking leaves the first object that does not belong for the caller: an INSERT followed
// directly by a LINE gets no children, and the LINE is read as the next entity.
ObjectId DxfReader::parseEntity(DbObject head)
{
    const bool hasSequence = head.isType("INSERT") || head.isType("POLYLINE");
    const std::string type(head.type());
    const long headLine = head.line();
    const ObjectId id = add(std::move(head));
    if (!hasSequence)
        return id;
    std::vector<ObjectId> children;
    for (const DbObject* next = peek(); next && (next->isType("ATTRIB") || next->isType("VERTEX")); next = peek())
        children.push_back(add(take()));
    const DbObject* next = peek();
    if (next && next->isType("SEQEND")) {
        const ObjectId end = add(take());
        DbObject& parent = *m_database.storedObject(id);
        parent.m_children = std::move(children);
        // Reached with no children as well: a SEQEND directly after the head is kept as its
        // terminator.
        parent.m_terminator = end;
    } else if (!children.empty()) {
        const long line = next ? next->line() : m_line;
        throw DxfSyntaxError(line, at(line) + "the " + type + " of line " + std::to_string(headLine) +
                                       " has attributes or vertices that are not closed by SEQEND");
    }
    return id;
}

// Errors carry the line that reading has reached, which is beyond the header pairs because of the
// pair read ahead.
void DxfReader::checkVersion() const
{
    const std::string version = m_database.version();
    if (version.empty())
        throw DxfSyntaxError(m_line, at(m_line) + "the header names no drawing version ($ACADVER)");
    if (!isVersionName(version)) {
        throw DxfSyntaxError(m_line, at(m_line) + "the drawing version " + shown(version) +
                                         " ($ACADVER) is not an AutoCAD version (AC1015, AC1018, ...)");
    }
    // Comparing as text is enough because isVersionName has fixed the form: with six characters
    // and the same "AC", text order is number order, so "AC1009" is refused and "AC1015" passes.
    if (version < "AC1015") {
        throw DxfSyntaxError(m_line, at(m_line) + "the drawing version " + version +
                                         " is older than AutoCAD 2000 (AC1015); only AutoCAD 2000 and later "
                                         "drawings can be read");
    }
}

// What the reading of a whole file cannot see while it goes: a drawing must
// say which version it is, and have the model space and every block its
// block records announce, since every user of the drawing relies on them.
void DxfReader::checkDrawing() const
{
    if (!m_headerSeen) {
        throw DxfSyntaxError(0, "the drawing has no HEADER section, so it names no drawing version ($ACADVER); "
                                "only AutoCAD 2000 and later drawings can be read");
    }
    if (m_database.modelSpace().isNull())
        throw DxfSyntaxError(0, "the drawing has no model space (block record *Model_Space)");
    // Stops at the first record without a definition and reports the record's own line, as there
    // is no block to point to.
    for (ObjectId record : m_database.tableRecords("BLOCK_RECORD")) {
        if (m_database.blockBegin(record).isNull()) {
            const long line = m_database.object(record)->line();
            throw DxfSyntaxError(line, at(line) + "the block record " + shown(m_database.recordName(record)) +
                                           " has no block definition (BLOCK ... ENDBLK) in the BLOCKS section");
        }
    }
}

} // namespace kelto::drawkit
