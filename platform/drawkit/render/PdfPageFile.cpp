/*
 * Opens a save file, sets up a PDF writer on it with the page's size and resolution, and on commit
 * closes the writer before the file takes its target's place.
 */
#include "platform/drawkit/render/PdfPageFile.h"

#include "platform/drawkit/render/LayoutPlotter.h"

namespace kelto::drawkit {

PdfPageFile::PdfPageFile(const std::string& path, double widthMm, double heightMm, int resolution)
    : m_file(QString::fromStdString(path))
{
    // The writer stays null on this path, which is how callers notice the failure.
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = m_file.errorString().toStdString();
        return;
    }
    m_writer = std::make_unique<QPdfWriter>(&m_file);
    m_writer->setPdfVersion(QPagedPaintDevice::PdfVersion_1_4);
    m_writer->setResolution(resolution);
    m_writer->setPageLayout(LayoutPlotter::paperOf(widthMm, heightMm));
    m_writer->setCreator(QStringLiteral("Kelto drawing kit"));
}

bool PdfPageFile::commit()
{
    // The writer must go first: it holds a pointer to the file and may still write to it while
    // finishing the PDF.
    m_writer.reset();
    if (m_file.commit())
        return true;
    m_error = m_file.errorString().toStdString();
    return false;
}

} // namespace kelto::drawkit
