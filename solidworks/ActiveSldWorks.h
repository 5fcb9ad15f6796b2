#pragma once
#include <memory>

namespace kelto::sw {
class SldWorks;
}

// The SolidWorks application the add-in was last connected to, for the
// model readers and request handlers. It does not keep the application
// alive: once SolidWorks lets go of it, it is null.
std::shared_ptr<kelto::sw::SldWorks> activeSldWorks();
void setActiveSldWorks(const std::shared_ptr<kelto::sw::SldWorks>& sldWorks);
