#pragma once
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/render/PrinterDirectory.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::drawkit {

// Checks and applies changes to a layout's plot settings the way page setup
// makes them. The devices are "None", the printers of a printer directory
// and the PDF pseudo-device "DWG To PDF.pc3" (names compare without regard
// to case, since drawings also spell it "DWG to PDF.pc3"); each device
// offers its media (the PDF device every paper Qt knows, without margins;
// "None" only "none_user_media"), and the style sheets are the ".ctb" and
// ".stb" files of a configured folder.
//
// A set operation that the settings cannot take answers false and leaves
// the layout as it was.
class PlotSettingsValidator {
public:
    static constexpr std::string_view kNoDevice = "None";
    static constexpr std::string_view kNoMedium = "none_user_media";
    static constexpr std::string_view kPdfDevice = "DWG To PDF.pc3";

    PlotSettingsValidator(const PrinterDirectory& printers, std::string styleSheetFolder);

    // Reads the printers and the style sheet folder again.
    void refreshLists();
    const std::vector<std::string>& plotDeviceList() const { return m_devices; }
    const std::vector<std::string>& plotStyleSheetList() const { return m_styleSheets; }
    const std::string& styleSheetFolder() const { return m_styleFolder; }
    // The media of the layout's device, by canonical name.
    std::vector<std::string> canonicalMediaNameList(const Layout& layout) const;
    // The shown name of one of them; empty when the device has no such medium.
    std::string localeMediaName(const Layout& layout, std::string_view canonicalName) const;
    // The canonical name of the first medium whose shown name begins with
    // `prefix` (without regard to case); empty when none does.
    std::string mediumByPrefix(const Layout& layout, std::string_view prefix) const;
    // Whether the device is a colour device ("None" and the PDF device are).
    bool isColorDevice(std::string_view device) const;
    static bool isPdfDevice(std::string_view device);

    // Sets the device with a medium of it; an empty medium keeps the
    // layout's when the device offers it, else takes the device's first.
    bool setPlotCfgName(Layout& layout, std::string_view device, std::string_view medium = {}) const;
    // Sets the device, or "None" with "none_user_media" when it is refused.
    void setPlotCfgNameOrNone(Layout& layout, std::string_view device, std::string_view medium = {}) const;
    bool setCanonicalMediaName(Layout& layout, std::string_view medium) const;
    bool setPlotOrigin(Layout& layout, double x, double y) const;
    bool setPlotRotation(Layout& layout, int quarterTurns) const;
    void setPlotCentered(Layout& layout, bool centered) const;
    // 0 display, 1 extents, 2 limits, 3 view (needs a view name), 4 window, 5 layout.
    bool setPlotType(Layout& layout, int type) const;
    bool setPlotWindowArea(Layout& layout, double x1, double y1, double x2, double y2) const;
    // A named view of the drawing, or empty.
    bool setPlotViewName(Layout& layout, std::string_view view) const;
    bool setStdScaleType(Layout& layout, int type) const;
    void setUseStandardScale(Layout& layout, bool use) const;
    bool setCustomPrintScale(Layout& layout, double paperUnits, double drawingUnits) const;
    // A sheet of the list, or empty for none.
    bool setCurrentStyleSheet(Layout& layout, std::string_view styleSheet) const;

private:
    std::optional<std::string> listedDevice(std::string_view device) const;
    std::vector<PaperMedium> mediaOf(std::string_view device) const;
    std::optional<PaperMedium> mediumOf(std::string_view device, std::string_view canonicalName) const;
    static void applyMedium(Layout& layout, const PaperMedium& medium);

    const PrinterDirectory& m_printers;
    std::string m_styleFolder;
    std::vector<std::string> m_devices;
    std::vector<std::string> m_styleSheets;
};

} // namespace kelto::drawkit
