/*
 * Judges a host run by its exit first and its plug-in faults second, so a crash hides any faults.
 */
#include "demo/DemoCadRunVerdict.h"

QString DemoCadRunVerdict::failure(const kelto::testing::HostRun& run)
{
    if (run.crashed || run.exitCode != 0)
        return QStringLiteral("did not run its script to its end (exit code %1)").arg(run.exitCode);
    const QString faults = run.faults();
    if (!faults.isEmpty())
        return QStringLiteral("met faults of the plug-in: ") + faults;
    return {};
}
