/*
 * Answers printer queries from QPrinterInfo at each call and keeps nothing between calls. A
 * printer is looked up by name, and a null info becomes nullopt or false before anything is read
 * from it. For a description, each supported page size goes through mediumOf, which pairs the size
 * with the margins this printer needs on it.
 */
#include "platform/drawkit/render/PrinterDirectory.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace kelto::drawkit {

namespace {

PaperMedium mediumOf(const QPageSize& size, const QPrinterInfo& info)
{
    // The minimum margins depend on printer and paper together, so a temporary printer is set to
    // the size and its layout is asked.
    QPrinter probe(info);
    probe.setPageSize(size);
    QPageLayout layout = probe.pageLayout();
    // The units are switched before the margins are read, so that these come out in millimetres
    // like the paper size.
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF margins = layout.minimumMargins();
    const QSizeF portrait = size.size(QPageSize::Millimeter);
    PaperMedium medium;
    medium.canonicalName = size.key().toStdString();
    medium.localeName = size.name().toStdString();
    medium.width = portrait.width();
    medium.height = portrait.height();
    // The order here is left, bottom, right, top, while QMarginsF itself is built as left, top,
    // right, bottom.
    medium.margins = {margins.left(), margins.bottom(), margins.right(), margins.top()};
    return medium;
}

} // namespace

std::vector<std::string> SystemPrinters::printerNames() const
{
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdString());
    return names;
}

std::optional<PrinterDescription> SystemPrinters::printer(const std::string& name) const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (info.isNull())
        return std::nullopt;
    PrinterDescription description;
    description.name = name;
    description.color = info.supportedColorModes().contains(QPrinter::Color);
    for (const QPageSize& size : info.supportedPageSizes())
        description.media.push_back(mediumOf(size, info));
    return description;
}

bool SystemPrinters::aim(QPrinter& target, const std::string& name) const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (info.isNull())
        return false;
    target.setPrinterName(info.printerName());
    return true;
}

std::string SystemPrinters::defaultPrinter() const
{
    return QPrinterInfo::defaultPrinterName().toStdString();
}

} // namespace kelto::drawkit
