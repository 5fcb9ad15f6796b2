#pragma once
#include "installer/setup/work/InstallWorkRecords.h"
#include "installer/setup/work/WeightedList.h"

#include <QStringList>

class InstallComponent;

// The plan of one install or uninstall: ordered step lists by kind, filled by
// the collecting worker and carried out by the executing worker in its own
// phase order. A plan whose component is null carries no steps and marks the
// end of the work on a queue.
class InstallWorkContent {
public:
    explicit InstallWorkContent(InstallComponent* component) : m_pCOMPONENT(component) {}
    virtual ~InstallWorkContent() = default;

    // The progress bar's range: the sum of the 13 lists' counters.
    int totalWeight() const;
    bool isEndOfWork() const { return m_pCOMPONENT == nullptr; }

    WeightedList<WorkFilePair> m_lstFiles1{3};
    WeightedList<QString> m_lstDirs1{1};
    WeightedList<QString> m_lstDlls{15};
    WeightedList<UninstallEntry> m_lstUninstallEntries{5};
    WeightedList<WorkFilePair> m_lstInstallDirs{3};
    WeightedList<WorkFilePair> m_lstRegKeys{3};
    WeightedList<RegistryValue> m_lstRegValues{3};
    WeightedList<WorkFilePair> m_lstFiles2{3};
    WeightedList<QString> m_lstDirs2{1};
    WeightedList<WorkFilePair> m_lstFiles3{3};
    WeightedList<QString> m_lstDirs3{1};
    WeightedList<WorkFilePair> m_lstFiles4{3};
    WeightedList<QString> m_lstDirs4{1};
    // Outside targets changed by someone else after the install: an
    // uninstall leaves them as they are and says so.
    QStringList m_lstChangedTargets;

    // Not owned: the component tree owns its components.
    InstallComponent* m_pCOMPONENT;
};
