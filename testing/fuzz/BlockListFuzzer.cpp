// The block list of the drawing-reading request (104) that the AutoCAD
// plug-in reads: any text gives a list of name pairs, and a list written as
// a request reads back as the same pairs.
#include "FuzzCheck.h"

#include "KeltoPlatform/Draftlink/ClientRequestDispatch.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string requestOf(const MerrowACADPaper::Candidates& pairs)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("BKOCKS");
    writer.StartArray();
    for (const auto& [title, detail] : pairs) {
        writer.StartObject();
        writer.Key("title");
        writer.String(title.data(), static_cast<rapidjson::SizeType>(title.size()));
        writer.Key("detail");
        writer.String(detail.data(), static_cast<rapidjson::SizeType>(detail.size()));
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const MerrowACADPaper::Candidates pairs = ClientRequestDispatch::parseBlockList(text);
    fuzzCheck(ClientRequestDispatch::parseBlockList(requestOf(pairs)) == pairs, "a written block list reads the same");
    return 0;
}
