#include "KeltoPlatform/Draftlink/ClosedDrawingWrite.h"

#include "platform/acad/Database.h"
#include "platform/acad/Status.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/ReadFile.h"
#include "platform/win/UniqueFile.h"
#include "KeltoPlatform/Draftlink/DrawingPath.h"

#include <filesystem>

using namespace kelto::acad;

namespace {

// A kind the viewer opens, and a name no folder scan takes for a drawing.
constexpr char kCopyInfix[] = ".writing-";
constexpr char kCopySuffix[] = ".dxf";

} // namespace

ClosedDrawingWrite::ClosedDrawingWrite(std::string drawing)
    : m_drawing(std::move(drawing))
    , m_target(DrawingPath::identity(m_drawing))
{
    std::string error;
    const auto original = kelto::win::readWholeFile(m_target, &error);
    if (!original || !original->exists) {
        m_failure = original ? "the drawing is gone" : error;
        return;
    }
    const auto copy = kelto::win::createUniqueFile(m_target + kCopyInfix, kCopySuffix, original->bytes, &error);
    if (!copy) {
        m_failure = "cannot lay a working copy beside the drawing: " + error;
        return;
    }
    m_copy = *copy;
}

ClosedDrawingWrite::~ClosedDrawingWrite()
{
    // Only the copy this write made is removed: a file of that name made by
    // anyone else was never taken.
    if (m_copy.empty())
        return;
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
    const Status status = written.saveAs(m_target, true, kDrawingFormat2018, &cause);
    if (cause.empty() && !wasSaved(status))
        cause = statusName(status);
    return wasSaved(status);
}
