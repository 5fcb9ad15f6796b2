/*
 * Holds printer descriptions in a map keyed by name and, when a known printer is aimed at, points
 * the QPrinter at a numbered PDF in that printer's folder. Names must match exactly, case
 * included. The folder is made when a job is aimed, not when a printer is added.
 */
#include "FakePrinters.h"

#include <QDir>
#include <QPrinter>

namespace kelto::drawkit::test {

FakePrinters::FakePrinters(std::string outputFolder) : m_folder(std::move(outputFolder)) {}

void FakePrinters::add(PrinterDescription printer)
{
    // The name is copied first because the move below may leave printer.name empty. Adding the
    // same name again replaces its description.
    const std::string name = printer.name;
    m_printers[name] = std::move(printer);
}

std::string FakePrinters::folderOf(const std::string& printer) const
{
    return m_folder + "/" + printer;
}

std::vector<std::string> FakePrinters::printerNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_printers)
        names.push_back(entry.first);
    return names;
}

std::optional<PrinterDescription> FakePrinters::printer(const std::string& name) const
{
    const auto found = m_printers.find(name);
    if (found == m_printers.end())
        return std::nullopt;
    return found->second;
}

bool FakePrinters::aim(QPrinter& target, const std::string& name) const
{
    if (!m_printers.count(name))
        return false;
    const QString folder = QString::fromStdString(folderOf(name));
    QDir().mkpath(folder);
    // Counts up from 0, so the first job ends in -1.pdf and the second in -2.pdf.
    const int job = ++m_printed[name];
    target.setOutputFormat(QPrinter::PdfFormat);
    target.setOutputFileName(folder + QStringLiteral("/%1-%2.pdf").arg(QString::fromStdString(name)).arg(job));
    return true;
}

std::string FakePrinters::defaultPrinter() const
{
    return m_printers.empty() ? std::string() : m_printers.begin()->first;
}

FakePrinters FakePrinters::officeAndPlotter(const std::string& outputFolder)
{
    FakePrinters printers(outputFolder);
    printers.add({"Office Colour", true,
                  {{"A4", "A4", 210, 297, {4, 6, 4, 6}}, {"A3", "A3", 297, 420, {5, 5, 5, 5}}}});
    printers.add({"Plotter Mono", false,
                  {{"A3", "A3", 297, 420, {10, 15, 10, 15}}, {"A4", "A4", 210, 297, {8, 12, 8, 12}}}});
    return printers;
}

} // namespace kelto::drawkit::test
