#pragma once
#include <QRgb>

#include <array>
#include <optional>
#include <string>

namespace kelto::win {
class RegistryStore;
}

// The colours a drawing context gives grids, light glyphs and camera
// glyphs, as the current AutoCAD profile sets them for each kind of context.
// A colour or size the profile does not set keeps the drawing kit's default
// (none here). Profile colours are stored blue-green-red and come back as
// red-green-blue.
class ContextualColors {
public:
    enum class Context { Model, Layout, Parallel, Perspective, BlockEditor };
    // 0..2 grid major, minor and axis lines; 3 light glyphs; 4..11 light
    // hotspot, falloff, start, end, web shape, lux at distance, web and web
    // with a missing file; 12..14 camera glyphs, frustum and clipping.
    static constexpr std::size_t kSlots = 15;

    std::array<std::optional<QRgb>, kSlots> colors;
    // Whether the grid colours 0..2 are tinted.
    std::array<std::optional<bool>, 3> gridTints;
    std::optional<std::uint32_t> lightGlyphSize;
    std::optional<std::uint32_t> cameraGlyphSize;

    // Reads the colours of `context` under the profile key (HKCU); an empty
    // key reads nothing.
    static ContextualColors read(const kelto::win::RegistryStore& store, const std::string& profileKey, Context context);
};
