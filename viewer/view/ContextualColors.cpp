/*
 * Reads colours, tint switches and glyph sizes from per-user registry values, leaving an optional
 * empty where a value is absent or not a 32-bit number. read() turns the context into a name
 * prefix, joins it to the fixed name lists and asks a ProfileReader for each value. The position
 * in a list decides the slot in the result, so the lists here and the slot numbers in the header
 * must change together.
 */
#include "viewer/view/ContextualColors.h"

#include "platform/win/RegistryStore.h"

using kelto::win::RegistryData;
using kelto::win::RegistryRoot;
using kelto::win::RegistryStatus;
using kelto::win::RegistryStore;

namespace {

const char* const kGridColors[] = {"grid major lines color", "grid minor lines color", "grid axis lines color"};
// Runs parallel to kGridColors: one slot number indexes both lists.
const char* const kGridTints[] = {"grid major lines tint", "grid minor lines tint", "grid axis lines tint"};
const char* const kLightColors[] = {"glyphs color", "hotspot color", "falloff color",
                                    "start color",  "end color",     "Web shape color",
                                    "lux at distance color", "Web color", "Web(missing file) color"};
const char* const kCameraColors[] = {"glyphs color", "frustrum color", "clipping color"};

const char* prefixOf(ContextualColors::Context context)
{
    switch (context) {
    case ContextualColors::Context::Model:
        return "Model";
    case ContextualColors::Context::Layout:
        return "Layout";
    case ContextualColors::Context::Parallel:
        return "Parallel";
    case ContextualColors::Context::Perspective:
        return "Perspective";
    case ContextualColors::Context::BlockEditor:
        return "BEdit";
    }
    // Reached only by a value outside the enumerators, which then reads as the model.
    return "Model";
}

// A 32-bit value of the profile, when it is one.
class ProfileReader {
public:
    ProfileReader(const RegistryStore& store, const std::string& profileKey) : m_store(store), m_key(profileKey) {}

    std::optional<std::uint32_t> word(const std::string& subkey, const std::string& name) const
    {
        RegistryData data;
        if (m_store.readValue(RegistryRoot::CurrentUser, m_key + "\\" + subkey, name, data) != RegistryStatus::Ok)
            return std::nullopt;
        // A value of another registry type counts as unset; it is not converted.
        if (const auto* value = std::get_if<std::uint32_t>(&data))
            return *value;
        return std::nullopt;
    }

    // Blue-green-red in the profile, red-green-blue here.
    std::optional<QRgb> color(const std::string& subkey, const std::string& name) const
    {
        const auto value = word(subkey, name);
        if (!value)
            return std::nullopt;
        // The lowest byte is red: 0x00336699 gives red 0x99, green 0x66 and blue 0x33. The top
        // byte is dropped, and qRgb makes the colour opaque.
        return qRgb(int(*value & 0xFF), int((*value >> 8) & 0xFF), int((*value >> 16) & 0xFF));
    }

private:
    const RegistryStore& m_store;
    std::string m_key;
};

} // namespace

ContextualColors ContextualColors::read(const RegistryStore& store, const std::string& profileKey, Context context)
{
    ContextualColors colors;
    if (profileKey.empty())
        return colors;
    const ProfileReader profile(store, profileKey);
    const std::string prefix = prefixOf(context);
    // The model's grid has a prefix of its own.
    const std::string gridPrefix = context == Context::Model ? "2D Model " : prefix + " ";
    for (std::size_t slot = 0; slot < 3; ++slot) {
        colors.colors[slot] = profile.color("Drawing Window", gridPrefix + kGridColors[slot]);
        // An absent tint stays empty, which differs from a stored 0, read as false.
        if (const auto tint = profile.word("Drawing Window", gridPrefix + kGridTints[slot]))
            colors.gridTints[slot] = *tint != 0;
    }
    // Nine names starting at slot 3 fill 3..11, so the camera names start at 12.
    for (std::size_t light = 0; light < std::size(kLightColors); ++light)
        colors.colors[3 + light] = profile.color("Light", prefix + " " + kLightColors[light]);
    // No camera colours are read for the block editor; slots 12..14 stay empty.
    if (context != Context::BlockEditor) {
        for (std::size_t camera = 0; camera < std::size(kCameraColors); ++camera)
            colors.colors[12 + camera] = profile.color("Camera", prefix + " " + kCameraColors[camera]);
    }
    // The glyph sizes carry no context prefix, so the contexts share them.
    colors.lightGlyphSize = profile.word("Light", "Glyph size");
    colors.cameraGlyphSize = profile.word("Dialogs\\AcCamera", "GlyphSize");
    return colors;
}
