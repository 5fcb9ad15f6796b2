// Not a fuzz target but a pass of the sanitizer build over real drawings:
// Plotwright's conversion of every DWG drawing of the repository to a PDF,
// through the kit's DWG reader, and a clone of each drawing's model space
// into a new drawing, as a block copy or a markup merge makes one, with the
// whole drawing kit and renderer under AddressSanitizer and
// UndefinedBehaviorSanitizer. The exit code is non-zero when a drawing is
// not converted or not cloned.
#include "FuzzUnattendedApplication.h"

#include "pdfconvert/ConversionJob.h"
#include "pdfconvert/PdfConversion.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityCloner.h"
#include "platform/drawkit/dwg/DwgReaderProgram.h"
#include "platform/drawkit/render/StandardFonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

bool isPdf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

// One drawing converted as Plotwright converts it; true when its PDF was written.
bool convert(const QString& drawing, const QString& outputFolder)
{
    ConversionJob job;
    job.inputPath = drawing;
    job.outputPath = outputFolder + QLatin1Char('/') + QFileInfo(drawing).completeBaseName() + QStringLiteral(".pdf");
    PdfConversion(kelto::drawkit::StandardFonts::metrics()).convertDrawing(job);
    const bool converted = job.written && isPdf(job.outputPath);
    std::printf("%s %s\n", converted ? "converted" : "FAILED   ", qUtf8Printable(QFileInfo(drawing).fileName()));
    if (!converted)
        std::printf("%s\n", qUtf8Printable(job.log));
    return converted;
}

// The drawing's model space cloned whole into a new drawing; true when
// every entity was.
bool cloneModel(const QString& drawing)
{
    kelto::drawkit::DrawingError error;
    const auto source = kelto::drawkit::Database::readFile(drawing.toStdString(), &error);
    const auto target = kelto::drawkit::Database::createNew(source ? source->version() : "AC1032");
    bool cloned = source && target;
    if (cloned) {
        kelto::drawkit::EntityCloner cloner(*source, *target, kelto::drawkit::DuplicateRecords::ReplaceExisting);
        const auto clones = cloner.clone(source->entities(source->modelSpace()), target->modelSpace(), &error);
        cloned = std::none_of(clones.begin(), clones.end(), [](kelto::drawkit::ObjectId id) { return id.isNull(); });
    }
    std::printf("%s %s\n", cloned ? "cloned   " : "FAILED   ", qUtf8Printable(QFileInfo(drawing).fileName()));
    if (!cloned)
        std::printf("%s\n", error.message.c_str());
    return cloned;
}

} // namespace

int main(int argc, char** argv)
{
    startUnattendedApplication(&argc, &argv);
    kelto::drawkit::DwgReaderProgram::setFolder(KELTO_DWG_READER_DIR);
    const QTemporaryDir output;
    if (!output.isValid()) {
        std::printf("no temporary folder for the PDFs\n");
        return 1;
    }
    const QDir fixtures(QStringLiteral(KELTO_DWG_FIXTURE_DIR));
    const QStringList drawings = fixtures.entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::Name);
    int failed = drawings.isEmpty() ? 1 : 0;
    for (const QString& name : drawings)
        failed += (convert(fixtures.filePath(name), output.path()) ? 0 : 1) + (cloneModel(fixtures.filePath(name)) ? 0 : 1);
    return failed == 0 ? 0 : 1;
}
