// The EBOM tree with a large bill: 5 000 items, 50 of them uses of one part
// whose drawing they share. Loads the tree, then rewrites every item once as
// the EBOM step's first show does, and prints both times. A rewrite of a
// twin also rewrites the other 49.
#include "foundation/BOMInfoNode.h"
#include "foundation/CDocPropertyEnum.h"
#include "widgets/ViewEbomTreeWidget.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// With the root these make 1 + 100 + 100 * 49 = 5 001 rows.
constexpr int kAssemblies = 100;
constexpr int kPartsPerAssembly = 49;
// 98 is two assemblies' worth of parts, so parts 0, 98, ... 4 802 are twins: the first part of
// assemblies 1, 3, 5 and so on, never two under one parent.
constexpr int kTwinEvery = 98;  // 4 900 parts: 50 twins

JsonRes column(const char* name)
{
    JsonRes field;
    field.cItemName = QLatin1String(name);
    field.cShowCaption = QLatin1String(name);
    field.bShowIt = true;
    return field;
}

// Revision and amount are the same on all lines. Only the code and the drawing vary, so two calls
// with equal arguments make twins.
BOMInfo line(const QString& code, const QString& drawing)
{
    BOMInfo record;
    record.setProperty(PropKind_Mat, QStringLiteral("code"), CBasePropertyUnit(code));
    record.setProperty(PropKind_Mat, QStringLiteral("revision"), CBasePropertyUnit(QStringLiteral("A")));
    record.setProperty(PropKind_Ebom, QStringLiteral("amount"), CBasePropertyUnit(QStringLiteral("1")));
    record.document().addFile({{QStringLiteral("url"), drawing}, {QStringLiteral("fileType"), QStringLiteral("2")}});
    return record;
}

// Lists a node before its children, so the rewrite later visits parents first. The keys come from
// the source nodes, and the tree is then asked for its rows by the same index paths.
void collectKeys(const BOMInfoNode& node, QStringList& keys)
{
    keys.append(node.indexPath());
    for (const BOMInfoNode* child : node.children())
        collectKeys(*child, keys);
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is built, since its constructor picks the platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BOMInfoNode root;
    root.record = line(QStringLiteral("A-0"), QStringLiteral("/models/top.sldasm"));
    int part = 0;
    for (int assembly = 1; assembly <= kAssemblies; ++assembly) {
        BOMInfoNode* sub = root.appendChild(BOMInfoNode());
        sub->record = line(QStringLiteral("A-%1").arg(assembly), QStringLiteral("/models/a-%1.sldasm").arg(assembly));
        // The part number runs on across assemblies, which keeps the codes of parts other than
        // twins unique.
        for (int i = 0; i < kPartsPerAssembly; ++i, ++part) {
            const bool twin = part % kTwinEvery == 0;
            sub->appendChild(BOMInfoNode())->record
                = line(twin ? QStringLiteral("P-TWIN") : QStringLiteral("P-%1").arg(part),
                       twin ? QStringLiteral("/models/twin.sldprt") : QStringLiteral("/models/p-%1.sldprt").arg(part));
        }
    }
    // Gathered before the timer starts, so the walk counts in neither time.
    QStringList keys;
    collectKeys(root, keys);

    ViewEbomTreeWidget tree;
    tree.setHeaders({column("code"), column("revision"), column("amount"), column("Cad_MatExistStatus"),
                     column("Cad_MatVerify")});
    QElapsedTimer timer;
    timer.start();
    tree.loadTree(root);
    const double loadSeconds = timer.elapsed() / 1000.0;
    timer.restart();
    // Each record is read back and written unchanged, so the second time covers the read as well
    // as the write.
    for (const QString& key : keys) {
        BOMInfo record;
        if (tree.getItemData(key, record))
            tree.setItemDataByKey(key, record);
    }
    const double rewriteSeconds = timer.elapsed() / 1000.0;
    std::printf("items: %d (50 twins)\nload: %.3f s\none write per item: %.3f s\n", static_cast<int>(keys.size()),
                loadSeconds, rewriteSeconds);
    return 0;
}
