#include "platform/drawkit/db/BlockCopy.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityCloner.h"
#include "platform/drawkit/db/ValueText.h"

#include <algorithm>
#include <string>

namespace kelto::drawkit {

namespace {
void report(DrawingError* error, std::string message)
{
    if (error)
        *error = DrawingError{std::move(message), 0};
}
} // namespace

std::unique_ptr<Database> copyBlock(const Database& source, const std::vector<ObjectId>& entities,
                                    const Point3& basePoint, DrawingError* error)
{
    // A drawing without $DWGCODEPAGE is read as ANSI_1252; the copy says so.
    const std::string codePage(ValueText::trimmed(source.headerValue("$DWGCODEPAGE").value_or("ANSI_1252")));
    auto copy = Database::createNew(source.version(), codePage);
    if (!copy) {
        report(error, "cannot copy: drawings of version '" + source.version() + "' cannot be written");
        return nullptr;
    }
    copy->setHeaderPoint("$INSBASE", basePoint);
    // The new drawing's default records give way to the source's, so the
    // copy looks as the entities did.
    EntityCloner cloner(source, *copy, DuplicateRecords::ReplaceExisting);
    DrawingError failure;
    const auto clones = cloner.clone(entities, copy->modelSpace(), &failure);
    // A failure deep in what an entity owns still leaves that entity's clone.
    if (!failure.message.empty()
        || std::any_of(clones.begin(), clones.end(), [](ObjectId clone) { return clone.isNull(); })) {
        report(error, failure.message);
        return nullptr;
    }
    return copy;
}

} // namespace kelto::drawkit
