#pragma once
#include "platform/drawkit/render/PrinterDirectory.h"

#include <map>
#include <string>

namespace kelto::drawkit::test {

// A directory of printers that exist only in the test: each has a name, a
// colour capability and media with margins, and prints into a PDF file in
// its own folder (<folder>/<printer name>-<n>.pdf), where pdfinfo and
// pdftoppm can look at what was printed.
class FakePrinters : public PrinterDirectory {
public:
    explicit FakePrinters(std::string outputFolder);

    void add(PrinterDescription printer);
    std::string folderOf(const std::string& printer) const;

    std::vector<std::string> printerNames() const override;
    std::optional<PrinterDescription> printer(const std::string& name) const override;
    bool aim(QPrinter& target, const std::string& name) const override;
    std::string defaultPrinter() const override;

    // A colour office printer "Office Colour" and a monochrome plotter
    // "Plotter Mono", each with A4 and A3 and margins of their own.
    static FakePrinters officeAndPlotter(const std::string& outputFolder);

private:
    std::string m_folder;
    std::map<std::string, PrinterDescription> m_printers;
    mutable std::map<std::string, int> m_printed;
};

} // namespace kelto::drawkit::test
