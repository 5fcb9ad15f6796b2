#pragma once
#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/db/DrawingError.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelto::drawkit {

class Database;
class MeteredRead;

// Reads ASCII DXF text into a database, keeping every pair as it stands and
// how the file spells its lines (line ends, code-line layout, bytes after the
// end marker). A file that is not ASCII DXF of AutoCAD 2000 or later, or that
// is damaged, gives a DrawingError naming the line where reading stopped. A
// drawing read is whole: it names its version, and has its model space and
// the block definition of every block record.
class DxfReader {
public:
    // `progress`, when given, follows the read through the text.
    static std::unique_ptr<Database> readFile(const std::string& path, DrawingError* error,
                                              MeteredRead* progress = nullptr);
    static std::unique_ptr<Database> read(std::string text, DrawingError* error, MeteredRead* progress = nullptr);

private:
    struct LineEndMismatch {};

    DxfReader(Database& database, std::string_view text, bool crlf, MeteredRead* progress);
    void parse();
    bool nextLine(std::string_view& line, bool& ended);
    bool nextPair(GroupPair& pair);
    int parseCode(std::string_view codeText) const;
    std::uint32_t keepCodeLine(int code, std::string_view codeText);
    std::optional<DbObject> nextObject();
    const DbObject* peek();
    DbObject take();
    ObjectId add(DbObject object);
    void parseSection(DbObject head);
    ObjectId parseBlockOrTable(DbObject head, std::string_view endType, bool holdsEntities);
    ObjectId parseEntity(DbObject head);
    void checkVersion() const;
    void checkDrawing() const;

    Database& m_database;
    std::string_view m_text;
    std::size_t m_position = 0;
    long m_line = 0;
    bool m_crlf = false;
    bool m_firstCode = true;
    bool m_lastLineEnded = true;
    bool m_headerSeen = false;
    std::optional<GroupPair> m_pending;
    long m_pendingLine = 0;
    std::optional<DbObject> m_peeked;
    MeteredRead* m_progress;
};

} // namespace kelto::drawkit
