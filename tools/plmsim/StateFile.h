#pragma once
#include <string>

namespace kelto::plmsim {

class EbomLinks;
class RecordStore;
class RelationRoutes;
class SessionTable;

// What plmsim keeps across a restart, in "state.json" of its data folder: the
// stored materials and documents, the EBOM links, the material–document
// relations and the open sessions (so users stay logged in). The server
// writes it when it stops and reads it when it starts; the fixtures beside it
// stay as they are. The file holds session tokens, so it is readable by its
// owner only.
class StateFile {
public:
    static constexpr char kFileName[] = "state.json";

    struct Parts {
        RecordStore& records;
        EbomLinks& links;
        RelationRoutes& relations;
        SessionTable& sessions;
    };

    static std::string pathIn(const std::string& dataFolder);
    static std::string write(const Parts& parts);
    // Replaces the parts' contents with the state in `text`; false, with the
    // reason, when it is not a saved state (a part may then be replaced already).
    static bool read(const std::string& text, const Parts& parts, std::string& error);

    // Writes the state into the data folder, atomically.
    static bool save(const std::string& dataFolder, const Parts& parts, std::string& error);
    // Reads the data folder's state when there is one; true without one.
    static bool load(const std::string& dataFolder, const Parts& parts, std::string& error);

private:
    StateFile() = delete;
};

} // namespace kelto::plmsim
