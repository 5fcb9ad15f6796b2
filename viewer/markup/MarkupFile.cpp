#include "viewer/markup/MarkupFile.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityCloner.h"
#include "platform/win/FileLock.h"
#include "viewer/markup/MarkupLayers.h"

#include <QFileInfo>

using kelto::drawkit::Database;
using kelto::drawkit::DrawingError;
using kelto::drawkit::ObjectId;

namespace MarkupFile {

namespace {

int extensionDot(const QString& path)
{
    const int nameStart = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= nameStart ? dot : -1;
}

QString describe(const DrawingError& error)
{
    return QString::fromStdString(error.message);
}

} // namespace

QString defaultPath(const QString& drawingPath)
{
    const int dot = extensionDot(drawingPath);
    return (dot < 0 ? drawingPath : drawingPath.left(dot)) + QStringLiteral(".mkp");
}

QString withExtension(const QString& target)
{
    return extensionDot(target) < 0 ? target + QStringLiteral(".mkp") : target;
}

// Reviewers who save into one markup file at once each read, change and
// replace it: the lock around the three keeps every reviewer's marks.
bool save(const Database& drawing, const QString& reviewer, const QString& target, QString* error)
{
    // Bounded: the wait runs on the window's thread, which must not freeze.
    const kelto::win::FileLock lock((target + QStringLiteral(".lock")).toStdString(), kLockWait, 0666);
    if (!lock.isLocked()) {
        *error = QStringLiteral("Another reviewer is saving the markup; try again.\n")
            + QString::fromStdString(lock.error());
        return false;
    }
    DrawingError failure;
    std::unique_ptr<Database> markup;
    // A file that is there but cannot be read is not replaced: it may hold
    // other reviewers' marks.
    if (QFileInfo::exists(target) && QFileInfo(target).size() > 0) {
        markup = Database::readFile(target.toStdString(), &failure);
        if (!markup) {
            *error = describe(failure);
            return false;
        }
    } else {
        markup = Database::createNew("AC1018");
        if (const auto measurement = drawing.headerValue("$MEASUREMENT", 70))
            markup->setHeaderValue("$MEASUREMENT", 70, *measurement);
    }
    const std::string layer = MarkupLayers::layerName(reviewer).toStdString();
    for (const ObjectId old : MarkupLayers::marksOn(*markup, layer))
        markup->erase(old);
    const std::vector<ObjectId> marks = MarkupLayers::marksOn(drawing, layer);
    if (!marks.empty()) {
        kelto::drawkit::EntityCloner cloner(drawing, *markup, MarkupLayers::duplicateChoice());
        const std::vector<ObjectId> clones = cloner.clone(marks, MarkupLayers::currentSpace(*markup), &failure);
        // A failure deep in what a mark owns still leaves the mark's clone.
        if (!failure.message.empty() || std::any_of(clones.begin(), clones.end(), [](ObjectId clone) { return !clone; })) {
            *error = describe(failure);
            return false;
        }
    }
    if (!markup->writeFile(target.toStdString(), &failure)) {
        *error = describe(failure);
        return false;
    }
    return true;
}

} // namespace MarkupFile
