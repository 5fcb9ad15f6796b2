// fakeviewer: plays the viewer Sheetglass in its write-back mode for tests,
// where a test installation has it as "common/writedwg/Sheetglass":
//   fakeviewer flag_writedata DRAWING INI
// It appends one JSON line to the file KELTO_FAKEVIEWER_RECORD with its
// process id, its arguments, the ini file's content as it found it (null
// when there was none) and every attribute of the drawing as "BLOCK:TAG=TEXT"
// before it wrote. Then, as the viewer does, it writes each "tag=value" of
// section "CADWriteDwgData" (with "\u003d" turned back into "=") into the
// attributes of that tag, only of references to the block named by
// "CADWriteDwgBlock" "Title" when the ini names one, and saves the drawing.
// A drawing its user may not write is refused (exit code 106), as the
// viewer refuses it. KELTO_FAKEVIEWER_EXIT=N ends it with code N, and
// KELTO_FAKEVIEWER_HANG=1 makes it wait until it is ended: before it writes
// anything, or, with KELTO_FAKEVIEWER_AFTER_SAVE=1, once it has saved the
// drawing. KELTO_FAKEVIEWER_DAMAGE=1 saves a file no drawing reader takes
// in place of the drawing.
#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/DrawingError.h"
#include "platform/drawkit/text/TextEntity.h"
#include "platform/win/IniProfile.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using kelto::drawkit::BlockReference;
using kelto::drawkit::Database;
using kelto::drawkit::ObjectId;

constexpr int kBadCommandLine = 64;
constexpr int kOpenFailed = 101;
constexpr int kSaveFailed = 106;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<ObjectId> references(Database& drawing)
{
    std::vector<ObjectId> found;
    for (const ObjectId space : {drawing.modelSpace(), drawing.paperSpace()}) {
        for (const ObjectId entity : drawing.entities(space)) {
            if (BlockReference(drawing, entity).isValid())
                found.push_back(entity);
        }
    }
    return found;
}

std::vector<std::string> attributeTexts(Database& drawing)
{
    std::vector<std::string> texts;
    for (const ObjectId id : references(drawing)) {
        const BlockReference reference(drawing, id);
        for (const ObjectId attribute : reference.attributes()) {
            const kelto::drawkit::TextEntity text(drawing, attribute);
            texts.push_back(reference.blockName() + ":" + text.tag() + "=" + text.text());
        }
    }
    return texts;
}

void record(const std::vector<std::string>& arguments, const std::string& iniPath, Database* drawing)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("pid");
    writer.Int(static_cast<int>(::getpid()));
    writer.Key("args");
    writer.StartArray();
    for (const std::string& argument : arguments)
        writer.String(argument.c_str());
    writer.EndArray();
    writer.Key("ini");
    std::ifstream ini(iniPath, std::ios::binary);
    if (ini) {
        std::ostringstream content;
        content << ini.rdbuf();
        writer.String(content.str().c_str());
    } else {
        writer.Null();
    }
    writer.Key("attributes");
    writer.StartArray();
    if (drawing) {
        for (const std::string& text : attributeTexts(*drawing))
            writer.String(text.c_str());
    }
    writer.EndArray();
    writer.EndObject();
    std::ofstream out(environment("KELTO_FAKEVIEWER_RECORD"), std::ios::binary | std::ios::app);
    out << buffer.GetString() << "\n";
}

// Key and value of one section line, split as the viewer splits it.
std::pair<std::string, std::string> splitLine(const std::string& line)
{
    std::size_t at = line.find_first_not_of('=');
    if (at == std::string::npos)
        return {};
    const std::size_t equals = line.find('=', at);
    if (equals == std::string::npos)
        return {line.substr(at), ""};
    const std::string key = line.substr(at, equals - at);
    const std::size_t start = line.find_first_not_of('=', equals);
    std::string value = start == std::string::npos ? "" : line.substr(start, line.find('=', start) - start);
    for (std::size_t escape; (escape = value.find("\\u003d")) != std::string::npos;)
        value.replace(escape, 6, "=");
    return {key, value};
}

void writeValues(Database& drawing, const kelto::win::IniProfile& ini)
{
    const std::string block = ini.readString("CADWriteDwgBlock", "Title");
    for (const std::string& line : ini.readSection("CADWriteDwgData")) {
        const auto [tag, value] = splitLine(line);
        for (const ObjectId id : references(drawing)) {
            const BlockReference reference(drawing, id);
            if (!block.empty() && reference.blockName() != block)
                continue;
            const ObjectId attribute = reference.findAttribute(tag, true);
            if (attribute)
                kelto::drawkit::TextEntity(drawing, attribute).setText(value);
        }
    }
}

// Waits until it is ended when asked to hang; else the exit code asked for
// (0: none).
int endAsAsked()
{
    if (environment("KELTO_FAKEVIEWER_HANG") == "1") {
        for (;;)
            ::pause();
    }
    return std::atoi(environment("KELTO_FAKEVIEWER_EXIT").c_str());
}

bool save(const Database& drawing, const std::string& path)
{
    if (environment("KELTO_FAKEVIEWER_DAMAGE") == "1")
        return static_cast<bool>(std::ofstream(path, std::ios::binary | std::ios::trunc) << "0\nDAMAGED\n");
    kelto::drawkit::DrawingError error;
    return drawing.writeFile(path, &error);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() != 3 || arguments[0] != "flag_writedata") {
        record(arguments, "", nullptr);
        return kBadCommandLine;
    }
    kelto::drawkit::DrawingError error;
    auto drawing = Database::readFile(arguments[1], &error);
    record(arguments, arguments[2], drawing.get());
    const bool afterSave = environment("KELTO_FAKEVIEWER_AFTER_SAVE") == "1";
    if (!afterSave) {
        if (const int code = endAsAsked())
            return code;
    }
    if (!drawing)
        return kOpenFailed;
    writeValues(*drawing, kelto::win::IniProfile(arguments[2]));
    // Like the viewer, it replaces no drawing its user may not write.
    if (::access(arguments[1].c_str(), W_OK) != 0 || !save(*drawing, arguments[1]))
        return kSaveFailed;
    return afterSave ? endAsAsked() : 0;
}
