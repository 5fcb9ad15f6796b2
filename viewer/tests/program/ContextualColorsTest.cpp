// The colours the view answers for a kind of drawing context: read from the
// current AutoCAD profile, blue-green-red turned into red-green-blue, the
// model's grid under its own prefix, no camera rows for the block editor.
#include "ViewerWindow.h"

#include "ProfileRegistry.h"
#include "platform/win/RegistryStore.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "viewer/view/CLookwellView.h"

#include <gtest/gtest.h>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;
using kelto::win::RegistryRoot;
using kelto::win::RegistryStore;
using Context = ContextualColors::Context;

// Writes one colour value under an AutoCAD profile in a registry kept in a temporary folder, asks
// a view for the colours of one context, and checks the whole slot array against the row. A row
// either fills exactly its own slot or leaves all of them empty. A light glyph size is written
// beside the colour, so a row that expects no colour still shows that the profile was found. The
// last test registers no profile and expects the colours and the light glyph size to stay unset.
struct ColorRow {
    const char* name;
    Context context;
    const char* subkey;
    const char* value;
    std::size_t slot;
    bool read; // whether the slot takes the value
};

class ContextColors : public ::testing::TestWithParam<ColorRow> {};

TEST_P(ContextColors, ComeFromTheProfile)
{
    const ColorRow& row = GetParam();
    kelto::testing::TempDir folder;
    // The viewer has to look in the same folder as the store below, so the variable is set before
    // the window is made.
    const kelto::testing::ScopedEnvironment registryHere({{"KELTO_REGISTRY_DIR", folder.path()}});
    RegistryStore store(folder.path());
    const std::string profile = registerAcadProfile(store);
    // The three bytes differ so that a missed swap shows: 0x00112233 holds blue 0x11, green 0x22
    // and red 0x33, which must come back as qRgb(0x33, 0x22, 0x11).
    store.setValue(RegistryRoot::CurrentUser, profile + "\\" + row.subkey, row.value, std::uint32_t{0x00112233});
    store.setValue(RegistryRoot::CurrentUser, profile + "\\Light", "Glyph size", std::uint32_t{7});
    ViewerWindow window;
    const ContextualColors colors = window.view().fillContextualColors(row.context);
    // Going through all slots also catches a colour that lands in the wrong place. When the row is
    // not read, its slot number plays no part and each slot must be empty.
    for (std::size_t slot = 0; slot < ContextualColors::kSlots; ++slot) {
        if (row.read && slot == row.slot)
            EXPECT_EQ(colors.colors[slot], qRgb(0x33, 0x22, 0x11)) << "slot " << slot;
        else
            EXPECT_FALSE(colors.colors[slot].has_value()) << "slot " << slot;
    }
    EXPECT_EQ(colors.lightGlyphSize, 7u);
    // Only the "Light" key was given a glyph size, so the camera's must not pick it up.
    EXPECT_FALSE(colors.cameraGlyphSize.has_value());
}

// The first two rows are a pair: slot 0 answers to "2D Model" and not to plain "Model". The last
// two use the same value name, which counts under "Light" and is passed over under "Camera".
INSTANTIATE_TEST_SUITE_P(Rows, ContextColors, ::testing::Values(
    ColorRow{"ModelGridHasItsOwnPrefix", Context::Model, "Drawing Window", "2D Model grid major lines color", 0, true},
    ColorRow{"ModelGridIgnoresTheModelPrefix", Context::Model, "Drawing Window", "Model grid major lines color", 0, false},
    ColorRow{"LayoutGridAxis", Context::Layout, "Drawing Window", "Layout grid axis lines color", 2, true},
    ColorRow{"PerspectiveLightWeb", Context::Perspective, "Light", "Perspective Web color", 10, true},
    ColorRow{"ParallelCameraClipping", Context::Parallel, "Camera", "Parallel clipping color", 14, true},
    ColorRow{"BlockEditorHasNoCameraRows", Context::BlockEditor, "Camera", "BEdit glyphs color", 12, false},
    ColorRow{"BlockEditorLightGlyphs", Context::BlockEditor, "Light", "BEdit glyphs color", 3, true}), CaseName());

TEST(ContextColorsWithoutProfile, KeepEveryDefault)
{
    kelto::testing::TempDir folder;
    const kelto::testing::ScopedEnvironment registryHere({{"KELTO_REGISTRY_DIR", folder.path()}});
    ViewerWindow window;
    const ContextualColors colors = window.view().fillContextualColors(Context::Model);
    for (const auto& color : colors.colors)
        EXPECT_FALSE(color.has_value());
    EXPECT_FALSE(colors.lightGlyphSize.has_value());
}

} // namespace
