#pragma once
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>

class InstallComponent;
class QTreeWidget;
class QTreeWidgetItem;
class ThreadParser;

// One node of the component tree; its children keep their order of insertion,
// which is the order of every walk.
struct _ComNode {
    std::shared_ptr<InstallComponent> m_component;
    _ComNode* m_parent = nullptr;
    QList<std::shared_ptr<_ComNode>> m_children;

    const std::shared_ptr<InstallComponent>& component() const { return m_component; }
    QList<std::shared_ptr<_ComNode>>& children() { return m_children; }
    void setComponent(std::shared_ptr<InstallComponent> component) { m_component = std::move(component); }
    void setParent(_ComNode* parent) { m_parent = parent; }
};

// How a tree-view item carries its component (column 0, role Qt::UserRole + 1).
using _ArpComponent = std::shared_ptr<InstallComponent>;
Q_DECLARE_METATYPE(_ArpComponent)

// The component tree of the installer's whole run: the product family, the
// platform, the SolidWorks integration, and the AutoCAD group with one
// component per version. Only leaves carry the user's choice; a group's
// answers come from its leaves.
class ComManager : public QObject {
public:
    enum Mode { InstallMode = 0, UninstallMode = 2 };
    static constexpr int kComponentRole = Qt::UserRole + 1;

    ComManager();

    std::shared_ptr<_ComNode> root() const { return m_root; }
    // Drops what cannot apply on this computer (and reads every component's
    // installed state); false when nothing is left.
    bool pruneNotApplicable();
    bool isAnyInstalled() const;
    bool isAllInstalled() const;
    void readInstallDir(QString& folder) const;
    void markAvailableForInstall();
    void markAvailableForUninstall();
    void fillTreeWidget(QTreeWidget* view, int mode);
    QTreeWidgetItem* rootItem() const { return m_rootItem; }
    QTreeWidgetItem* platformItem() const { return m_platformItem; }
    void sumSelectedSize(qint64* counter) const;
    bool collectInstallWork(ThreadParser* worker);
    // A group's shared uninstall steps are collected once no leaf below it
    // stays installed, also when none of its leaves is chosen this time.
    bool collectUninstallWork(ThreadParser* worker);
    bool findUnchosenByName(const QString& name) const;

private:
    std::shared_ptr<_ComNode> m_root;
    QTreeWidgetItem* m_rootItem = nullptr;
    QTreeWidgetItem* m_platformItem = nullptr;
};
