/*
 * Guards a layout's plot settings: each setter checks its input against what the devices, media,
 * drawing and style sheets offer, and writes to the layout only once the input has passed. Device
 * names and style sheets are cached by refreshLists, which the constructor runs, so later changes
 * show only after another refresh. Media are asked for anew from the printer directory, except the
 * PDF device's, which are built once. Device lookups go through listedDevice, which maps any
 * spelling to the listed one, and mediaOf then picks the media source from that.
 */
#include "platform/drawkit/render/PlotSettingsValidator.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/plot/StandardScales.h"

#include <QPageSize>
#include <QSizeF>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace kelto::drawkit {

namespace {

std::string lowered(std::string_view text)
{
    std::string result(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can hold for bytes above 127.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return result;
}

bool sameWithoutCase(std::string_view a, std::string_view b)
{
    return lowered(a) == lowered(b);
}

bool finite(double value)
{
    return std::isfinite(value);
}

bool isStyleSheet(const std::filesystem::path& path)
{
    const std::string suffix = lowered(path.extension().string());
    return suffix == ".ctb" || suffix == ".stb";
}

// Every paper Qt knows, as the PDF device offers it: printable to the edge.
std::vector<PaperMedium> qtMedia()
{
    std::vector<PaperMedium> media;
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const auto sizeId = QPageSize::PageSizeId(id);
        // Custom stands for no fixed size, so it cannot be offered as a medium.
        if (sizeId == QPageSize::Custom)
            continue;
        const QSizeF portrait = QPageSize::size(sizeId, QPageSize::Millimeter);
        media.push_back({QPageSize::key(sizeId).toStdString(), QPageSize::name(sizeId).toStdString(),
                         portrait.width(), portrait.height(), {}});
    }
    return media;
}

const std::vector<PaperMedium>& pdfMedia()
{
    // Built on first use and shared by all validators, since Qt's paper list does not change while
    // the program runs.
    static const std::vector<PaperMedium> media = qtMedia();
    return media;
}

} // namespace

// The printer directory is kept by reference and must outlive the validator.
PlotSettingsValidator::PlotSettingsValidator(const PrinterDirectory& printers, std::string styleSheetFolder)
    : m_printers(printers), m_styleFolder(std::move(styleSheetFolder))
{
    refreshLists();
}

void PlotSettingsValidator::refreshLists()
{
    // Assigning starts the list afresh with "None" first; the printers follow in their directory's
    // order and the PDF device comes last.
    m_devices = {std::string(kNoDevice)};
    for (const std::string& name : m_printers.printerNames())
        m_devices.push_back(name);
    m_devices.emplace_back(kPdfDevice);

    m_styleSheets.clear();
    std::error_code error;
    // With the error code overload, a folder that is missing or cannot be opened gives an empty
    // iteration instead of an exception, leaving the style sheet list empty.
    for (const auto& entry : std::filesystem::directory_iterator(m_styleFolder, error)) {
        if (entry.is_regular_file(error) && isStyleSheet(entry.path()))
            m_styleSheets.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so sorting keeps the list stable between refreshes.
    std::sort(m_styleSheets.begin(), m_styleSheets.end());
}

bool PlotSettingsValidator::isPdfDevice(std::string_view device)
{
    return sameWithoutCase(device, kPdfDevice);
}

// Returns the list's own spelling, so "DWG to PDF.pc3" comes back as "DWG To PDF.pc3" and the
// callers can compare the result exactly with kNoDevice.
std::optional<std::string> PlotSettingsValidator::listedDevice(std::string_view device) const
{
    const auto found = std::find_if(m_devices.begin(), m_devices.end(),
                                    [device](const std::string& listed) { return sameWithoutCase(listed, device); });
    if (found == m_devices.end())
        return std::nullopt;
    return *found;
}

bool PlotSettingsValidator::isColorDevice(std::string_view device) const
{
    const std::optional<std::string> listed = listedDevice(device);
    // A device not in the list counts as colour, as does a listed printer the directory no longer
    // returns.
    if (!listed || *listed == kNoDevice || isPdfDevice(*listed))
        return true;
    const auto printer = m_printers.printer(*listed);
    return !printer || printer->color;
}

std::vector<PaperMedium> PlotSettingsValidator::mediaOf(std::string_view device) const
{
    const std::optional<std::string> listed = listedDevice(device);
    if (!listed)
        return {};
    if (isPdfDevice(*listed))
        return pdfMedia();
    // "None" offers a single medium of zero size; applyMedium knows it by name and never writes
    // that size to a layout.
    if (*listed == kNoDevice)
        return {PaperMedium{std::string(kNoMedium), std::string(kNoMedium), 0.0, 0.0, {}}};
    const auto printer = m_printers.printer(*listed);
    return printer ? printer->media : std::vector<PaperMedium>{};
}

// Canonical names are compared exactly, unlike device names.
std::optional<PaperMedium> PlotSettingsValidator::mediumOf(std::string_view device,
                                                           std::string_view canonicalName) const
{
    for (PaperMedium& medium : mediaOf(device)) {
        // Moving out is fine because mediaOf returns a fresh vector that is dropped after the
        // loop.
        if (medium.canonicalName == canonicalName)
            return std::move(medium);
    }
    return std::nullopt;
}

std::vector<std::string> PlotSettingsValidator::canonicalMediaNameList(const Layout& layout) const
{
    std::vector<std::string> names;
    for (const PaperMedium& medium : mediaOf(layout.plotDevice()))
        names.push_back(medium.canonicalName);
    return names;
}

std::string PlotSettingsValidator::localeMediaName(const Layout& layout, std::string_view canonicalName) const
{
    const auto medium = mediumOf(layout.plotDevice(), canonicalName);
    return medium ? medium->localeName : std::string();
}

std::string PlotSettingsValidator::mediumByPrefix(const Layout& layout, std::string_view prefix) const
{
    const std::string wanted = lowered(prefix);
    for (const PaperMedium& medium : mediaOf(layout.plotDevice())) {
        // A shown name shorter than the prefix does not match, and an empty prefix matches the
        // first medium.
        if (lowered(medium.localeName).compare(0, wanted.size(), wanted) == 0)
            return medium.canonicalName;
    }
    return {};
}

// "None" keeps the paper's size: the layout stays drawable without a device.
void PlotSettingsValidator::applyMedium(Layout& layout, const PaperMedium& medium)
{
    layout.setPaperName(medium.canonicalName);
    // Returning here leaves both the paper size and the margins of the earlier medium in place.
    if (medium.canonicalName == kNoMedium)
        return;
    layout.setPaperSize(medium.width, medium.height);
    layout.setMargins(medium.margins);
}

// All refusals come before the first write, so a false answer means the layout is untouched.
bool PlotSettingsValidator::setPlotCfgName(Layout& layout, std::string_view device, std::string_view medium) const
{
    const std::optional<std::string> listed = listedDevice(device);
    if (!listed)
        return false;
    const std::vector<PaperMedium> media = mediaOf(*listed);
    if (media.empty())
        return false;
    const std::string wanted = medium.empty() ? layout.paperName() : std::string(medium);
    // The wanted name is the caller's or, when that is empty, the layout's current paper. A miss
    // is refused only for a name the caller gave; otherwise the device's first medium is taken,
    // which the check for empty media guarantees to exist.
    const auto chosen = std::find_if(media.begin(), media.end(),
                                     [&wanted](const PaperMedium& offered) { return offered.canonicalName == wanted; });
    if (chosen == media.end() && !medium.empty())
        return false;
    // Stores the listed spelling rather than the caller's.
    layout.setPlotDevice(*listed);
    applyMedium(layout, chosen != media.end() ? *chosen : media.front());
    return true;
}

void PlotSettingsValidator::setPlotCfgNameOrNone(Layout& layout, std::string_view device, std::string_view medium) const
{
    // The fallback cannot be refused: "None" is put in the device list by every refresh and offers
    // exactly this medium.
    if (!setPlotCfgName(layout, device, medium))
        setPlotCfgName(layout, kNoDevice, kNoMedium);
}

bool PlotSettingsValidator::setCanonicalMediaName(Layout& layout, std::string_view medium) const
{
    const auto offered = mediumOf(layout.plotDevice(), medium);
    if (!offered)
        return false;
    applyMedium(layout, *offered);
    return true;
}

bool PlotSettingsValidator::setPlotOrigin(Layout& layout, double x, double y) const
{
    if (!finite(x) || !finite(y))
        return false;
    layout.setPlotOrigin({x, y});
    return true;
}

bool PlotSettingsValidator::setPlotRotation(Layout& layout, int quarterTurns) const
{
    if (quarterTurns < 0 || quarterTurns > 3)
        return false;
    layout.setPlotRotation(quarterTurns);
    return true;
}

void PlotSettingsValidator::setPlotCentered(Layout& layout, bool centered) const
{
    layout.setOption(Layout::PlotOption::Centered, centered);
}

bool PlotSettingsValidator::setPlotType(Layout& layout, int type) const
{
    constexpr int kView = 3;
    // A view plot needs its name first, so call setPlotViewName before choosing type 3.
    if (type < 0 || type > 5 || (type == kView && layout.viewName().empty()))
        return false;
    layout.setPlotType(type);
    return true;
}

bool PlotSettingsValidator::setPlotWindowArea(Layout& layout, double x1, double y1, double x2, double y2) const
{
    if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2))
        return false;
    // Any two opposite corners will do: (10, 5) and (0, 20) are stored as lower left (0, 5) and
    // upper right (10, 20).
    layout.setWindow({std::min(x1, x2), std::min(y1, y2)}, {std::max(x1, x2), std::max(y1, y2)});
    return true;
}

bool PlotSettingsValidator::setPlotViewName(Layout& layout, std::string_view view) const
{
    // An empty name clears the view without a lookup.
    if (!view.empty() && !layout.database().findRecord("VIEW", view))
        return false;
    layout.setViewName(view);
    return true;
}

bool PlotSettingsValidator::setStdScaleType(Layout& layout, int type) const
{
    if (!StandardScales::ofType(type))
        return false;
    layout.setStandardScaleType(type);
    // Choosing a standard scale also switches the layout to it, just as setCustomPrintScale
    // switches back to the custom one; the later call decides which is used.
    layout.setOption(Layout::PlotOption::UseStandardScale, true);
    return true;
}

void PlotSettingsValidator::setUseStandardScale(Layout& layout, bool use) const
{
    layout.setOption(Layout::PlotOption::UseStandardScale, use);
}

bool PlotSettingsValidator::setCustomPrintScale(Layout& layout, double paperUnits, double drawingUnits) const
{
    // Both sides of the ratio must be above zero, so that neither the scale nor its inverse
    // divides by zero.
    if (!finite(paperUnits) || !finite(drawingUnits) || paperUnits <= 0.0 || drawingUnits <= 0.0)
        return false;
    layout.setPlotScale(paperUnits, drawingUnits);
    layout.setOption(Layout::PlotOption::UseStandardScale, false);
    return true;
}

bool PlotSettingsValidator::setCurrentStyleSheet(Layout& layout, std::string_view styleSheet) const
{
    if (!styleSheet.empty() &&
        std::find(m_styleSheets.begin(), m_styleSheets.end(), styleSheet) == m_styleSheets.end())
        return false;
    layout.setStyleSheet(styleSheet);
    return true;
}

} // namespace kelto::drawkit
