// plmsim's saved state: whatever the state file holds, reading it gives a
// state or a reason, and a state read once writes back to a text that reads
// again to the same state.
#include "FuzzCheck.h"

#include "tools/plmsim/EbomLinks.h"
#include "tools/plmsim/RecordStore.h"
#include "tools/plmsim/RelationRoutes.h"
#include "tools/plmsim/ReplyCatalog.h"
#include "tools/plmsim/SessionTable.h"
#include "tools/plmsim/StateFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace kelto::plmsim;

namespace {

// A server's state holders, as a fresh plmsim without recorded replies has them.
struct Holders {
    Holders() : records(catalog), links(catalog, records), relations(catalog, records) {}
    StateFile::Parts parts() { return {records, links, relations, sessions}; }

    ReplyCatalog catalog;
    RecordStore records;
    EbomLinks links;
    RelationRoutes relations;
    SessionTable sessions;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Holders first;
    std::string error;
    if (!StateFile::read(text, first.parts(), error)) {
        fuzzCheck(!error.empty(), "a refused state names its reason");
        return 0;
    }
    const std::string written = StateFile::write(first.parts());
    Holders second;
    fuzzCheck(StateFile::read(written, second.parts(), error), "a written state reads again");
    fuzzCheck(StateFile::write(second.parts()) == written, "a state reads back to the same");
    return 0;
}
