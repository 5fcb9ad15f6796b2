#pragma once
#include <QPdfWriter>
#include <QSaveFile>

#include <memory>
#include <string>

namespace kelto::drawkit {

// A one-page PDF 1.4 written straight into a temporary file beside its
// target, which takes the target's place only when `commit` is called after
// the page is painted (the painter ended): a drawing as large as memory
// allows is not held a second time as its PDF, and a failed page leaves the
// target as it was (an older file included) and nothing beside it.
class PdfPageFile {
public:
    PdfPageFile(const std::string& path, double widthMm, double heightMm, int resolution);

    // Null when the temporary file cannot be created (`error` says why).
    QPdfWriter* writer() { return m_writer.get(); }
    const std::string& error() const { return m_error; }
    // Puts the page in place; false with `error` when that fails.
    bool commit();

private:
    QSaveFile m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::string m_error;
};

} // namespace kelto::drawkit
