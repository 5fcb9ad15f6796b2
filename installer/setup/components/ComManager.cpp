/*
 * Keeps the installer's components as a tree and answers questions about it by recursive walks.
 * The constructor builds the full tree; pruneNotApplicable() then cuts it down and has the
 * remaining components detect their state, on which the later walks depend. One of the two mark
 * functions has to set m_bAvailable for the mode before the selection is evaluated. The two
 * collect functions then walk the chosen branches and let the components put their steps into the
 * worker's InstallWorkContent; the first component that fails ends the walk.
 */
#include "installer/setup/components/ComManager.h"

#include "installer/setup/components/InstallComponent.h"
#include "installer/setup/components/InstallComponentAcadVersion.h"
#include "installer/setup/components/InstallComponentPlatform.h"
#include "installer/setup/components/InstallComponentSolidWorks.h"
#include "installer/setup/work/CurrentParsers.h"
#include "installer/setup/work/InstallWorkContent.h"
#include "installer/setup/work/ThreadParser.h"

#include <QTreeWidget>

namespace {

using NodePtr = std::shared_ptr<_ComNode>;
using LeafTest = bool (*)(const InstallComponent&);

// The parent owns the child through its list, while the child points back without owning, so the
// caller has to hold a root itself.
NodePtr addNode(_ComNode* parent, std::shared_ptr<InstallComponent> component)
{
    auto node = std::make_shared<_ComNode>();
    node->setComponent(std::move(component));
    node->setParent(parent);
    if (parent)
        parent->children().append(node);
    return node;
}

bool isLeaf(const _ComNode& node)
{
    return node.m_children.isEmpty();
}

// A leaf answers the test; a group answers whether one of its leaves does.
bool anyLeaf(const _ComNode& node, LeafTest test)
{
    if (isLeaf(node))
        return test(*node.m_component);
    return std::any_of(node.m_children.begin(), node.m_children.end(),
                       [test](const NodePtr& child) { return anyLeaf(*child, test); });
}

// A leaf answers the test; a group answers whether all of its leaves do.
bool allLeaves(const _ComNode& node, LeafTest test)
{
    if (isLeaf(node))
        return test(*node.m_component);
    return std::all_of(node.m_children.begin(), node.m_children.end(),
                       [test](const NodePtr& child) { return allLeaves(*child, test); });
}

bool installed(const InstallComponent& component)
{
    return component.m_bInstalled;
}

bool selected(const InstallComponent& component)
{
    // m_nState alone is not enough: a choice on a leaf that the current mode does not offer is
    // ignored.
    return component.m_nState == 1 && component.m_bAvailable;
}

// A leaf that may not be chosen in this mode counts as chosen.
bool selectedOrUnavailable(const InstallComponent& component)
{
    return component.m_nState == 1 || !component.m_bAvailable;
}

// Works from the bottom up. A leaf stays if its detect() returns true; a group that loses its last
// child goes without being asked. With both AutoCAD versions rejected, for example, the AutoCAD
// group disappears as well.
bool prune(_ComNode& node)
{
    // Taken before the children are erased, since an emptied group would look like a leaf
    // afterwards.
    const bool hadChildren = !isLeaf(node);
    QList<NodePtr>& children = node.children();
    children.erase(
        std::remove_if(children.begin(), children.end(), [](const NodePtr& child) { return !prune(*child); }),
        children.end());
    if (hadChildren && children.isEmpty())
        return false;
    return node.m_component->detect();
}

template <typename Visit> void forEachNode(const _ComNode& node, Visit visit)
{
    visit(node);
    for (const NodePtr& child : node.m_children)
        forEachNode(*child, visit);
}

void forEachLeaf(_ComNode& node, void (*change)(InstallComponent&))
{
    if (isLeaf(node))
        change(*node.m_component);
    for (const NodePtr& child : node.m_children)
        forEachLeaf(*child, change);
}

// After the removal no leaf below the group stays installed, and the group's
// shared files are still there.
bool isReleasedGroup(const _ComNode& node)
{
    // After markAvailableForUninstall() an unavailable leaf is one that is not installed. With
    // only 2017 installed and chosen, an installed AutoCAD group is released; with 2018 installed
    // too but not chosen, it is not.
    return !isLeaf(node) && node.m_component->m_bInstalled && allLeaves(node, selectedOrUnavailable);
}

// A group's shared steps come before its children's and are collected even when the group is
// already installed, as when 2018 is added beside 2017.
bool collectInstallNode(_ComNode& node, ThreadParser* worker)
{
    if (isLeaf(node))
        return node.m_component->collectLeafInstallSteps();
    InstallWorkContent& work = worker->work();
    work.m_pCOMPONENT = node.m_component.get();
    if (!node.m_component->collectInstallSteps(work))
        return false;
    for (const NodePtr& child : node.m_children) {
        if (!anyLeaf(*child, selected))
            continue;
        // A leaf does not set this itself, so it has to point to the child before the child
        // collects its steps.
        work.m_pCOMPONENT = child->m_component.get();
        if (!collectInstallNode(*child, worker))
            return false;
    }
    return true;
}

bool collectUninstallNode(_ComNode& node, ThreadParser* worker)
{
    if (isLeaf(node))
        return node.m_component->collectLeafUninstallSteps();
    InstallWorkContent& work = worker->work();
    if (isReleasedGroup(node)) {
        work.m_pCOMPONENT = node.m_component.get();
        if (!node.m_component->collectUninstallSteps(work))
            return false;
    }
    for (const NodePtr& child : node.m_children) {
        // A released group is entered even with no chosen leaf; its own unchosen leaves are then
        // skipped by the same test.
        if (!anyLeaf(*child, selected) && !isReleasedGroup(*child))
            continue;
        work.m_pCOMPONENT = child->m_component.get();
        if (!collectUninstallNode(*child, worker))
            return false;
    }
    return true;
}

} // namespace

ComManager::ComManager()
{
    static const int registered = qRegisterMetaType<_ArpComponent>("_ArpComponent");
    Q_UNUSED(registered);
    m_root = addNode(nullptr,
                     std::make_shared<InstallComponent>(componentText(QT_TRANSLATE_NOOP("InstallComponent", "Kelto"))));
    addNode(m_root.get(), std::make_shared<InstallComponentPlatform>());
    addNode(m_root.get(), std::make_shared<InstallComponentSolidWorks>());
    auto group = std::make_shared<InstallComponentAcad>(
        componentText(QT_TRANSLATE_NOOP("InstallComponent", "AutoCAD integration")), 0);
    const NodePtr acad = addNode(m_root.get(), group);
    auto acad2017 = std::make_shared<InstallComponentAcad2017>();
    auto acad2018 = std::make_shared<InstallComponentAcad2018>();
    addNode(acad.get(), acad2017);
    addNode(acad.get(), acad2018);
    group->setVersions({acad2017, acad2018});
}

bool ComManager::pruneNotApplicable()
{
    return prune(*m_root);
}

bool ComManager::isAnyInstalled() const
{
    return anyLeaf(*m_root, installed);
}

bool ComManager::isAllInstalled() const
{
    // Leaves that were pruned no longer count here.
    return allLeaves(*m_root, installed);
}

void ComManager::readInstallDir(QString& folder) const
{
    folder = m_root->m_component->m_szInstallDir;
}

void ComManager::markAvailableForInstall()
{
    forEachLeaf(*m_root, [](InstallComponent& component) { component.m_bAvailable = !component.m_bInstalled; });
}

void ComManager::markAvailableForUninstall()
{
    forEachLeaf(*m_root, [](InstallComponent& component) { component.m_bAvailable = component.m_bInstalled; });
}

void ComManager::fillTreeWidget(QTreeWidget* view, int mode)
{
    // Cleared first, so both accessors return null when there is nothing to show or the mode is
    // neither of the two.
    m_rootItem = nullptr;
    m_platformItem = nullptr;
    const bool install = mode == InstallMode;
    if ((mode != InstallMode && mode != UninstallMode) || (install && isAllInstalled())
        || (!install && !isAnyInstalled()))
        return;
    const QString rootName = componentText(QT_TRANSLATE_NOOP("InstallComponent", "Kelto"));
    const QString platformName = componentText(QT_TRANSLATE_NOOP("InstallComponent", "Kelto platform"));
    std::function<void(const _ComNode&, QTreeWidgetItem*)> add = [&](const _ComNode& node, QTreeWidgetItem* parent) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view);
        item->setText(0, node.m_component->m_szName);
        item->setFlags(Qt::ItemFlags(113));
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, kComponentRole, QVariant::fromValue<_ArpComponent>(node.m_component));
        // Found by translated text, so the language must not change between the constructor, which
        // fixed the root's name, and this call.
        if (item->text(0) == rootName)
            m_rootItem = item;
        if (install && item->text(0) == platformName)
            m_platformItem = item;
        for (const NodePtr& child : node.m_children) {
            // With 2017 installed and 2018 not, installing shows the AutoCAD group with 2018 only,
            // and uninstalling shows it with 2017 only.
            const bool leftOut = install ? allLeaves(*child, installed) : !anyLeaf(*child, installed);
            if (!leftOut)
                add(*child, item);
        }
    };
    add(*m_root, nullptr);
}

void ComManager::sumSelectedSize(qint64* counter) const
{
    std::function<void(const _ComNode&)> sum = [&](const _ComNode& node) {
        // The root's own source counts whatever is chosen; a branch below it counts only with a
        // chosen leaf.
        node.m_component->addSourceSize(counter);
        for (const NodePtr& child : node.m_children) {
            if (anyLeaf(*child, selected))
                sum(*child);
        }
    };
    sum(*m_root);
}

bool ComManager::collectInstallWork(ThreadParser* worker)
{
    // Set before the walk, because components fetch the worker through currentInstallParser(). A
    // null worker is set too, and the call then returns false.
    setCurrentInstallParser(worker);
    return worker && collectInstallNode(*m_root, worker);
}

bool ComManager::collectUninstallWork(ThreadParser* worker)
{
    setCurrentUninstallParser(worker);
    return worker && collectUninstallNode(*m_root, worker);
}

bool ComManager::findUnchosenByName(const QString& name) const
{
    bool found = false;
    forEachNode(*m_root, [&](const _ComNode& node) {
        // A name that is not in the tree gives false, the same answer as a chosen one; with
        // several matches one unchosen is enough.
        found = found
            || (node.m_component->m_szName.compare(name, Qt::CaseInsensitive) == 0 && node.m_component->m_nState != 1);
    });
    return found;
}
