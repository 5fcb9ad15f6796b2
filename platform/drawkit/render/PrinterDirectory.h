#pragma once
#include "platform/drawkit/plot/Layout.h"

#include <optional>
#include <string>
#include <vector>

class QPrinter;

namespace kelto::drawkit {

// A paper a device offers: its canonical name (Qt's page-size key, "A4"),
// the name shown to the user (Qt's display name), its size as a portrait
// sheet and the margins the device cannot print on, all in millimetres.
struct PaperMedium {
    std::string canonicalName;
    std::string localeName;
    double width = 0.0;
    double height = 0.0;
    Layout::Margins margins;
};

// A printer as page setup and printing see it.
struct PrinterDescription {
    std::string name;
    bool color = true;
    std::vector<PaperMedium> media;
};

// Where the printers come from: the system's (SystemPrinters) in programs,
// a directory of their own in tests.
class PrinterDirectory {
public:
    virtual ~PrinterDirectory() = default;

    virtual std::vector<std::string> printerNames() const = 0;
    // The printer of that exact name; none when there is no such printer.
    virtual std::optional<PrinterDescription> printer(const std::string& name) const = 0;
    // Points a printer the caller owns at the named printer; false when
    // there is no such printer.
    virtual bool aim(QPrinter& target, const std::string& name) const = 0;
    // The printer the system prints on when none is chosen; empty for none.
    virtual std::string defaultPrinter() const = 0;
};

// The system's printers, through Qt's printer information.
class SystemPrinters : public PrinterDirectory {
public:
    std::vector<std::string> printerNames() const override;
    std::optional<PrinterDescription> printer(const std::string& name) const override;
    bool aim(QPrinter& target, const std::string& name) const override;
    std::string defaultPrinter() const override;
};

} // namespace kelto::drawkit
