#include "KeltoPlatform/Draftlink/ClosedDrawingWrite.h"

#include "platform/acad/Database.h"
#include "platform/acad/Status.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/ReadFile.h"

#include <filesystem>

using namespace kelto::acad;

namespace {

// A kind the viewer opens, and a name no folder scan takes for a drawing.
constexpr char kCopySuffix[] = ".writing.dxf";

} // namespace

ClosedDrawingWrite::ClosedDrawingWrite(std::string drawing)
    : m_drawing(std::move(drawing))
    , m_copy(m_drawing + kCopySuffix)
{
    std::string error;
    const auto original = kelto::win::readWholeFile(m_drawing, &error);
    if (!original || !original->exists) {
        m_failure = original ? "the drawing is gone" : error;
        return;
    }
    if (!kelto::win::writeFileAtomically(m_copy, original->bytes, &error))
        m_failure = "cannot lay a working copy beside the drawing: " + error;
}

ClosedDrawingWrite::~ClosedDrawingWrite()
{
    std::error_code ignored;
    std::filesystem::remove(m_copy, ignored);
}

std::unique_ptr<Database> ClosedDrawingWrite::readWorkingCopy(std::string& cause) const
{
    std::string reason;
    auto written = Database::readFile(m_copy, ShareMode::DenyNone, nullptr, &reason);
    if (!written)
        cause = "the viewer's output cannot be read: " + reason;
    return written;
}

bool ClosedDrawingWrite::commit(Database& written, std::string& cause)
{
    // Nothing has touched the drawing before this save, so the backup the
    // save keeps holds the user's bytes.
    const Status status = written.saveAs(m_drawing, true, kDrawingFormat2018, &cause);
    if (cause.empty() && !wasSaved(status))
        cause = statusName(status);
    return wasSaved(status);
}
