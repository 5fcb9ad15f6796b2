#pragma once
#include "installer/setup/components/ComManager.h"
#include "installer/setup/components/InstallComponent.h"
#include "installer/setup/tests/drive/TreeHashes.h"
#include "installer/setup/work/InstallProgressSink.h"

#include <QStringList>

#include <functional>

// What the installing page would show of a run: the status lines, the range
// and the position, received queued on the test's thread.
class RecordingSink {
public:
    RecordingSink()
    {
        QObject::connect(&sink, &InstallProgressSink::signalSetStatus, &context,
                         [this](const QString& text) { statuses.append(text); });
        QObject::connect(&sink, &InstallProgressSink::signalSetRange, &context,
                         [this](int, int maximum) { rangeEnd = maximum; });
        QObject::connect(&sink, &InstallProgressSink::signalSetPos, &context,
                         [this](int value) { position = value; });
        QObject::connect(&sink, &InstallProgressSink::signalStepIt, &context,
                         [this](int step) { position += step; });
    }
    QString lastStatus() const { return statuses.isEmpty() ? QString() : statuses.last(); }
    // A plan's final status (or a collection's failure) has been shown.
    bool ended() const
    {
        const QString last = lastStatus();
        return last.startsWith(QLatin1String("The component")) && !last.contains(QLatin1String("..."));
    }

    InstallProgressSink sink;
    QObject context;
    QStringList statuses;
    int rangeEnd = -1;
    int position = -1;
};

// The user's choice: the components named in `names` are chosen.
inline void chooseComponents(ComManager& manager, const QStringList& names)
{
    std::function<void(_ComNode&)> walk = [&](_ComNode& node) {
        if (names.contains(node.m_component->m_szName))
            node.m_component->setState(1);
        for (const auto& child : node.m_children)
            walk(*child);
    };
    walk(*manager.root());
}
