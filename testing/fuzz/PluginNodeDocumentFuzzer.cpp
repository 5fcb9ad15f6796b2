// The node documents a CAD plug-in reads: a node document and a material
// with its parents. A document either reads or is refused with a reason;
// what was read writes to a node document that reads back and writes the same.
#include "FuzzCheck.h"

#include "shared/cadlink/CadNode.h"
#include "shared/cadlink/CadNodeList.h"
#include "shared/cadlink/CadNodeReader.h"
#include "shared/cadlink/CadNodeWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void checkWritesBackTheSame(const CadNode& node)
{
    const std::string written = CadNodeWriter::writeNodeDocument(node);
    CadNode reread;
    std::string error;
    fuzzCheck(CadNodeReader::parseNodeDocument(written, reread, &error), "a written node document reads again");
    fuzzCheck(CadNodeWriter::writeNodeDocument(reread) == written, "a node document writes back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    CadNode node;
    if (CadNodeReader::parseNodeDocument(text, node, &error))
        checkWritesBackTheSame(node);
    else
        fuzzCheck(!error.empty() && node.fields.empty() && node.childCount() == 0, "a refused document reads nothing");

    error.clear();
    CadNode material;
    CadNodeList parents;
    if (CadNodeReader::parseMatParentsDocument(text, material, parents, &error)) {
        checkWritesBackTheSame(material);
        for (const CadNode& parent : parents)
            checkWritesBackTheSame(parent);
        CadNodeWriter::writeRootMulitDocument(material, parents);
    } else {
        fuzzCheck(!error.empty() && material.fields.empty() && parents.count() == 0,
                  "a refused document reads nothing");
    }
    return 0;
}
