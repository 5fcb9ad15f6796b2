#pragma once
#include "platform/sldworks/ClassFactory.h"
#include "solidworks/ModuleLock.h"

// The class factory of the add-in's one creatable class.
class QoxSldObjFactory : public kelto::sw::ClassFactory {
public:
    kelto::sw::Result queryInterface(const std::string& interfaceId, std::shared_ptr<kelto::sw::Unknown>& object) override;
    kelto::sw::Result CreateInstance(const std::string& interfaceId, std::shared_ptr<kelto::sw::Unknown>& object) override;

private:
    ModuleLock m_moduleLock;
};
