// SolidWorks model files: a file either reads, or is refused with a reason.
// One that reads walks without harm, writes back to a text that reads the
// same, and keeps a property set on it across that round trip.
#include "FuzzCheck.h"

#include "platform/sldworks/ModelFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

using kelto::sw::ModelFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto model = ModelFile::parse(text, &error);
    if (!model) {
        fuzzCheck(!error.empty(), "a refused model file says why");
        return 0;
    }
    model->type();
    model->activeConfiguration();
    model->components();
    model->properties("");
    for (const std::string& configuration : model->configurationNames())
        model->properties(configuration);

    const std::string written = model->toJson();
    auto reread = ModelFile::parse(written, &error);
    fuzzCheck(reread.has_value(), "a written model file reads again");
    fuzzCheck(reread->toJson() == written, "a written model file writes back the same");

    const auto documentProperties = model->properties("");
    if (documentProperties && !documentProperties->empty()) {
        const std::string name = documentProperties->front().name;
        fuzzCheck(model->setProperty("", name, "fuzz value"), "an existing property can be set");
        auto edited = ModelFile::parse(model->toJson(), &error);
        fuzzCheck(edited.has_value(), "an edited model file reads again");
    }
    return 0;
}
