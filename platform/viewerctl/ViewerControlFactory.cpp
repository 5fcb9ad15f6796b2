/*
 * Keeps one process-wide map from upper-cased class id to creator; registering, removing and
 * creating all go through the same key function.
 */
#include "platform/viewerctl/ViewerControlFactory.h"

#include "platform/viewerctl/ViewerControl.h"

#include <map>

namespace kelto::viewerctl {

namespace {

// Built on first use, so registration during static initialisation finds a ready map.
std::map<QString, ViewerControlFactory::Creator>& creators()
{
    static std::map<QString, ViewerControlFactory::Creator> registered;
    return registered;
}

QString keyOf(const QString& classId)
{
    return classId.toUpper();
}

} // namespace

void ViewerControlFactory::registerClass(const QString& classId, Creator creator)
{
    creators()[keyOf(classId)] = std::move(creator);
}

void ViewerControlFactory::unregisterClass(const QString& classId)
{
    creators().erase(keyOf(classId));
}

std::unique_ptr<ViewerControl> ViewerControlFactory::create(const QString& classId, QWidget* parent)
{
    const auto found = creators().find(keyOf(classId));
    // Calling an empty std::function would throw, so it counts as unregistered.
    if (found == creators().end() || !found->second)
        return nullptr;
    return found->second(parent);
}

} // namespace kelto::viewerctl
