# cmake -DINPUT=<resource file> -DOUTPUT=<source> -P EmbedResourceFile.cmake
# Writes a C++ source holding the bytes of INPUT as the module's resource text.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line.
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}" "// Generated from ${name} when the module is built: its own resources.
#include \"shared/locale/ModuleResources.h\"

namespace {

// One byte more than the file, so that an empty file still makes an array.
const unsigned char kResourceText[] = {
    ${bytes}0x00};

} // namespace

std::string_view kelto::locale::moduleResourceText()
{
    return {reinterpret_cast<const char*>(kResourceText), sizeof kResourceText - 1};
}
")
