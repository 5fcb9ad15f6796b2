/*
 * Sums the weights of the plan's step lists; a new list must join the sum, or its steps would be
 * missing from the range.
 */
#include "installer/setup/work/InstallWorkContent.h"

int InstallWorkContent::totalWeight() const
{
    return m_lstFiles1.weight() + m_lstDirs1.weight() + m_lstDlls.weight() + m_lstUninstallEntries.weight()
        + m_lstInstallDirs.weight() + m_lstRegKeys.weight() + m_lstRegValues.weight() + m_lstFiles2.weight()
        + m_lstDirs2.weight() + m_lstFiles3.weight() + m_lstDirs3.weight() + m_lstFiles4.weight()
        + m_lstDirs4.weight();
}
