#pragma once
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kelto::viewerctl {

class ViewerControl;

// The class id of the Lookwell DWG viewer control.
inline const QString kLookwellClassId = QStringLiteral("{66049B29-4D85-4A41-A463-8529CB157D4F}");

// Makes viewer controls from their class id text ("{66049B29-...}"), as the
// system's object registry does: a program registers the controls it carries
// under their class ids, and a host asks for one by id. Class ids compare
// without regard to case. Used on the user-interface thread only.
class ViewerControlFactory {
public:
    using Creator = std::function<std::unique_ptr<ViewerControl>(QWidget* parent)>;

    // Registers `creator` under `classId`, replacing what was there.
    static void registerClass(const QString& classId, Creator creator);
    static void unregisterClass(const QString& classId);
    // A new control of that class; none when nothing is registered under it
    // or its creator made none.
    static std::unique_ptr<ViewerControl> create(const QString& classId, QWidget* parent);
};

} // namespace kelto::viewerctl
