/*
 * Checks how the installer's component tree is pruned, shown in a tree view, sized and turned into
 * uninstall work. The tests prepare registry keys and package folders through the fixture's
 * machine, then build a ComManager, which has to see that state. pruneNotApplicable() comes first.
 * Where a mode matters, markAvailableForInstall() or markAvailableForUninstall() follows before
 * the view is filled, sizes are summed or the uninstall parser runs. A separate parameterized test
 * switches the process-wide default locale to check the resource folder.
 */
#include "installer/setup/components/ComManager.h"
#include "installer/setup/components/InstallComponent.h"
#include "installer/setup/tests/RecordingSink.h"
#include "installer/setup/tests/SetupMachine.h"
#include "installer/setup/work/InstallWorkContentQueue.h"
#include "installer/setup/work/ThreadUninstallParser.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTreeWidget>

using kelto::win::RegistryRoot;
using kelto::win::RegistryStore;

namespace {

// Lists a node before its children, depth first, so the expected lists in the tests check the
// order of the tree as well as its content.
QStringList namesOf(const _ComNode& node)
{
    QStringList names{node.m_component->m_szName};
    for (const auto& child : node.m_children)
        names += namesOf(*child);
    return names;
}

// Returns a pointer that the tree's node still owns, so it must not outlive the manager. The
// result is null when pruning has removed the component, and the callers here use it unchecked, so
// they ask for names that are still in the tree.
InstallComponent* componentNamed(const ComManager& manager, const QString& name)
{
    InstallComponent* found = nullptr;
    // Held in a std::function captured by reference because the lambda calls itself. The walk does
    // not stop at a match, so with duplicate names the last one visited would win.
    std::function<void(const _ComNode&)> walk = [&](const _ComNode& node) {
        if (node.m_component->m_szName == name)
            found = node.m_component.get();
        for (const auto& child : node.m_children)
            walk(*child);
    };
    walk(*manager.root());
    return found;
}

// An uninstall entry as an install leaves it.
void registerInstalled(const std::string& key)
{
    SetupMachine::setString("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + key, "InstallDir", "/Kelto/");
}

// GoogleTest builds a new fixture for each test, so `machine` is set up again and keys registered
// in one test are not meant for the next.
class ComManagerTest : public ::testing::Test {
protected:
    SetupMachine machine;
};

TEST_F(ComManagerTest, PruningKeepsWhatAppliesOnThisComputer)
{
    ComManager full;
    ASSERT_TRUE(full.pruneNotApplicable());
    EXPECT_EQ(namesOf(*full.root()), (QStringList{"Kelto", "Kelto platform", "SolidWorks integration",
                                                  "AutoCAD integration", "Acad2017", "Acad2018"}));
    EXPECT_FALSE(full.isAnyInstalled());

    // Deleting both CAD programs' keys leaves the platform as the one component below the root.
    // The manager built earlier is not reused, since its tree was pruned under the old registry.
    RegistryStore store;
    store.deleteKey(RegistryRoot::LocalMachine, "SOFTWARE\\Autodesk");
    store.deleteKey(RegistryRoot::LocalMachine, "SOFTWARE\\SolidWorks");
    ComManager bare;
    ASSERT_TRUE(bare.pruneNotApplicable());
    EXPECT_EQ(namesOf(*bare.root()), (QStringList{"Kelto", "Kelto platform"}));

    // Installed components stay removable without their CAD program.
    registerInstalled("MerrowKelto\\KeltoSolidWorks");
    registerInstalled("MerrowKelto\\KeltoAcad\\KeltoAcad2018");
    // Acad2017 is neither registered nor backed by an AutoCAD key, so it goes. The AutoCAD group
    // has no uninstall entry of its own but stays as the parent of Acad2018. The platform is not
    // registered, which is why isAllInstalled() is false.
    ComManager installed;
    ASSERT_TRUE(installed.pruneNotApplicable());
    EXPECT_EQ(namesOf(*installed.root()),
              (QStringList{"Kelto", "Kelto platform", "SolidWorks integration", "AutoCAD integration", "Acad2018"}));
    EXPECT_TRUE(installed.isAnyInstalled());
    EXPECT_FALSE(installed.isAllInstalled());
    // The component is kept for removal although its AutoCAD key is gone, so the location stays
    // empty.
    EXPECT_EQ(componentNamed(installed, "Acad2018")->m_szAcadLocation, "");

    // Without its package folder a component is dropped even though its uninstall entry still
    // exists.
    QDir(machine.path("pkg/plugin/solidworks")).removeRecursively();
    ComManager noPackage;
    ASSERT_TRUE(noPackage.pruneNotApplicable());
    EXPECT_FALSE(namesOf(*noPackage.root()).contains("SolidWorks integration"));
}

TEST_F(ComManagerTest, TheTreeViewShowsWhatTheModeCanWorkOn)
{
    registerInstalled("MerrowKelto\\KeltoAcad\\KeltoAcad2017");
    registerInstalled("MerrowKelto\\KeltoAcad\\KeltoAcad2018");
    ComManager manager;
    ASSERT_TRUE(manager.pruneNotApplicable());
    QTreeWidget view;

    // Both AutoCAD versions are registered, so the install view leaves out their group and shows
    // two children: the platform first, then SolidWorks.
    manager.markAvailableForInstall();
    manager.fillTreeWidget(&view, ComManager::InstallMode);
    ASSERT_EQ(view.topLevelItemCount(), 1);
    QTreeWidgetItem* root = view.topLevelItem(0);
    EXPECT_EQ(manager.rootItem(), root);
    ASSERT_EQ(root->childCount(), 2) << "the AutoCAD group is all installed";
    EXPECT_EQ(manager.platformItem(), root->child(0));
    // 113 is 1 + 16 + 32 + 64 in Qt's item flags: selectable, user-checkable, enabled and
    // auto-tristate.
    EXPECT_EQ(root->flags(), Qt::ItemFlags(113));
    EXPECT_EQ(root->checkState(0), Qt::Unchecked);
    // The type name is compared as text, so renaming the metatype breaks this check even when the
    // value still converts.
    const QVariant payload = root->data(0, ComManager::kComponentRole);
    EXPECT_STREQ(payload.typeName(), "_ArpComponent");
    EXPECT_EQ(payload.value<_ArpComponent>(), manager.root()->m_component);

    // clear() deletes the items, so `root` must not be used from here on. The next fill gives the
    // manager its new item pointers; platformItem() becomes null because the platform is not
    // registered and so is not shown for removal.
    view.clear();
    manager.markAvailableForUninstall();
    manager.fillTreeWidget(&view, ComManager::UninstallMode);
    ASSERT_EQ(view.topLevelItemCount(), 1);
    ASSERT_EQ(view.topLevelItem(0)->childCount(), 1);
    QTreeWidgetItem* group = view.topLevelItem(0)->child(0);
    EXPECT_EQ(group->text(0), "AutoCAD integration");
    EXPECT_EQ(group->childCount(), 2);
    EXPECT_EQ(manager.platformItem(), nullptr);

    view.clear();
    // With 1 as the mode the view stays empty and rootItem() is null, not a pointer to an item
    // that clear() has deleted.
    manager.fillTreeWidget(&view, 1);
    EXPECT_EQ(view.topLevelItemCount(), 0);
    EXPECT_EQ(manager.rootItem(), nullptr);
}

TEST_F(ComManagerTest, TheRootsSourceIsCountedWhenNothingIsChosen)
{
    ComManager manager;
    ASSERT_TRUE(manager.pruneNotApplicable());
    manager.markAvailableForInstall();
    qint64 size = 0;
    manager.sumSelectedSize(&size);
    EXPECT_EQ(size, 27);
    componentNamed(manager, "SolidWorks integration")->setState(1);
    // The sum is added to what `size` already holds. The first call left 27, this one adds 27 + 6,
    // and the total is 60.
    manager.sumSelectedSize(&size);
    EXPECT_EQ(size, 27 + 27 + 6);
    // The lookup ignores case, since "acad2017" finds Acad2017. The second name therefore fails
    // because that component was chosen above, not because of its spelling.
    EXPECT_TRUE(manager.findUnchosenByName("acad2017"));
    EXPECT_FALSE(manager.findUnchosenByName("solidworks INTEGRATION"));
}

TEST_F(ComManagerTest, ARemovalOfOneVersionKeepsTheSharedSteps)
{
    // The root, the platform, the AutoCAD group and both versions are registered, but just
    // Acad2018 is chosen. As Acad2017 stays, the entries of the group, the platform and the root
    // must not be queued.
    for (const char* key : {"MerrowKelto", "MerrowKelto\\KeltoPlatform", "MerrowKelto\\KeltoAcad",
                            "MerrowKelto\\KeltoAcad\\KeltoAcad2017", "MerrowKelto\\KeltoAcad\\KeltoAcad2018"})
        registerInstalled(key);
    for (const char* folder : {"Kelto/common/platform/", "Kelto/plugin/acad/common/", "Kelto/plugin/acad/acad2018/"})
        machine.dir().write(std::string(folder) + "installed.txt", "x");
    ComManager manager;
    ASSERT_TRUE(manager.pruneNotApplicable());
    manager.markAvailableForUninstall();
    componentNamed(manager, "Acad2018")->setState(1);

    RecordingSink recorder;
    InstallWorkContentQueue queue;
    ThreadUninstallParser parser(&recorder.sink, &manager, &queue);
    // doWork() is called directly, so the queue is filled before the first pop(). That pop takes
    // the work content and the second must find the end-of-work mark.
    ASSERT_TRUE(parser.doWork());
    QStringList entries;
    for (const UninstallEntry& entry : queue.pop()->m_lstUninstallEntries.items())
        entries.append(entry.key);
    // Entry keys are written with "/", unlike the backslashes used to register them.
    EXPECT_EQ(entries, QStringList{"MerrowKelto/KeltoAcad/KeltoAcad2018"});
    EXPECT_TRUE(queue.pop()->isEndOfWork());
}

struct LocaleRow {
    const char* name;
    QLocale::Language language;
    const char* resPath;
};
using kelto::testing::operator<<;

class LocaleResPath : public ::testing::TestWithParam<LocaleRow> {};

TEST_P(LocaleResPath, FollowsTheLanguageOfTheLocale)
{
    // The default locale belongs to the whole process, so it is saved and put back. EXPECT rather
    // than ASSERT lets the restoring line run after a mismatch too.
    const QLocale before;
    QLocale::setDefault(QLocale(GetParam().language));
    EXPECT_EQ(InstallComponent::localeResPath("/opt/Kelto/"), GetParam().resPath);
    QLocale::setDefault(before);
}

// German stands for a language without a resource folder of its own: the path stays the
// installation folder, with no "Local/" part.
INSTANTIATE_TEST_SUITE_P(Languages, LocaleResPath,
                         ::testing::Values(LocaleRow{"Chinese", QLocale::Chinese, "/opt/Kelto/Local/zh_CN/"},
                                           LocaleRow{"English", QLocale::English, "/opt/Kelto/Local/en_US/"},
                                           LocaleRow{"German", QLocale::German, "/opt/Kelto/"}),
                         kelto::testing::CaseName());

} // namespace
