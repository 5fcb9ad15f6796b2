/*
 * Rebuilds the text by walking the sections in order and each object depth first: its pairs, its
 * children, then its terminator. Layout comes from what the reader stored in the Database: prefix,
 * line end, code padding, odd code lines, final line end and trailer. All output gathers in m_out.
 */
#include "platform/drawkit/dxf/DxfWriter.h"

#include "platform/drawkit/db/Database.h"

#include <charconv>

namespace kelto::drawkit {

namespace {
void appendCode(std::string& out, int code, bool padded)
{
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, code);
    const std::size_t length = static_cast<std::size_t>(end - digits);
    if (padded && length < 3)
        out.append(3 - length, ' ');
    out.append(digits, length);
}
} // namespace

void DxfWriter::appendPair(std::string& out, int code, std::string_view value, std::string_view lineEnd)
{
    appendCode(out, code, true);
    out += lineEnd;
    out += value;
    out += lineEnd;
}

// m_lineEnd views a string literal, so it stays valid. With "\n", a carriage return left in a
// value comes out again with that value.
DxfWriter::DxfWriter(const Database& database)
    : m_database(database), m_lineEnd(database.m_crlf ? "\r\n" : "\n")
{
}

std::string DxfWriter::write(const Database& database)
{
    DxfWriter writer(database);
    writer.m_out.reserve(database.objectCount() * 160);
    writer.m_out += database.m_prefix;
    for (const Database::Section& section : database.m_sections) {
        // Head and end may be absent, as for pairs outside any section; each item must name a
        // stored object.
        if (const DbObject* head = database.object(section.head))
            writer.writeObject(*head);
        for (ObjectId item : section.items)
            writer.writeObject(*database.object(item));
        if (const DbObject* end = database.object(section.end))
            writer.writeObject(*end);
    }
    if (const DbObject* eof = database.object(database.m_eof))
        writer.writeObject(*eof);
    std::string& out = writer.m_out;
    // Each pair ends with a line end, so the last one is removed, before the trailer, when the end
    // marker had none.
    if (!database.m_finalNewline && out.size() >= writer.m_lineEnd.size())
        out.resize(out.size() - writer.m_lineEnd.size());
    out += database.m_trailer;
    return std::move(out);
}

void DxfWriter::writeCodeLine(int code, unsigned codeLine)
{
    if (codeLine > 0)
        m_out += m_database.m_codeLines[codeLine - 1];
    else
        appendCode(m_out, code, m_database.m_paddedCodes);
    m_out += m_lineEnd;
}

void DxfWriter::writeObject(const DbObject& object)
{
    // Returning here also leaves out the children and terminator of an erased object.
    if (object.isErased())
        return;
    for (const GroupPair& pair : object.pairs()) {
        writeCodeLine(pair.code, pair.codeLine);
        m_out += pair.value;
        m_out += m_lineEnd;
    }
    for (ObjectId child : object.children())
        writeObject(*m_database.object(child));
    if (const DbObject* terminator = m_database.object(object.terminator()))
        writeObject(*terminator);
}

} // namespace kelto::drawkit
