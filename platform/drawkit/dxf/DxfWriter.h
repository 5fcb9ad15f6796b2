#pragma once
#include <string>
#include <string_view>

namespace kelto::drawkit {

class Database;
class DbObject;

// Emits a database as DXF text: every pair as it was read (or set), code
// lines in the file's own layout, objects in file order, erased objects left
// out.
class DxfWriter {
public:
    static std::string write(const Database& database);
    // One pair in the usual layout: the code right-aligned in three columns.
    static void appendPair(std::string& out, int code, std::string_view value, std::string_view lineEnd = "\n");

private:
    explicit DxfWriter(const Database& database);
    void writeObject(const DbObject& object);
    void writeCodeLine(int code, unsigned codeLine);

    const Database& m_database;
    std::string m_out;
    std::string_view m_lineEnd;
};

} // namespace kelto::drawkit
