/*
 * Keeps one process-wide weak reference to the application, which each reader locks into a shared
 * pointer or null.
 */
#include "solidworks/ActiveSldWorks.h"

namespace {

std::weak_ptr<kelto::sw::SldWorks>& active()
{
    static std::weak_ptr<kelto::sw::SldWorks> sldWorks;
    return sldWorks;
}

} // namespace

std::shared_ptr<kelto::sw::SldWorks> activeSldWorks()
{
    return active().lock();
}

void setActiveSldWorks(const std::shared_ptr<kelto::sw::SldWorks>& sldWorks)
{
    active() = sldWorks;
}
