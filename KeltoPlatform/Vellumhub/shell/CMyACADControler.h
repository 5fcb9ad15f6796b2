#pragma once
#include "shell/InterFace_CMyPluginControler.h"

#include <QPair>
#include <QStringList>
#include <QVector>

class BOMInfo;
class BOMInfoNodeArray;

// The AutoCAD controller. For a save (command 3) it asks the plug-in to read
// the drawing's title and detail blocks (request 104) and builds one EBOM
// tree: the open drawing's tree with the trees of the further drawings of the
// answer grafted below the lines that stand for them (matched by the
// material properties named in the system setting "ACAD_FileRelation"),
// related files attached and a quantity on every line. The write-backs are
// 108 (the material with the assemblies that contain it), 109 and 110.
// Command 7 is SolidWorks' own: here it ends with a reason and no data.
class CMyACADControler : public InterFace_CMyPluginControler {
    Q_OBJECT
public:
    explicit CMyACADControler(QObject* parent = nullptr);

    bool handleCommand(int cmd, QString& failure) override;
    // Builds the EBOM tree of an answer to 104 and stores it.
    virtual bool parseDrawingReply(const QString& answer, QString& failure);

    // One (title, detail) pair of block names per template of the material
    // attribute mapping, in template order.
    static void buildBlockList(QVector<QPair<QString, QString>>& pairs);
    // The names of "ACAD_FileRelation"; false when it is missing or empty.
    bool loadRelationProps();
    const QStringList& relationProps() const { return m_relationProps; }
    void setRelationProps(const QStringList& names) { m_relationProps = names; }

    // Gives each line of `node` that stands for one of the sub-drawings that
    // sub-drawing's contents, and so on down. A sub-drawing is never grafted
    // below a line that already descends from it, so drawings that refer to
    // each other end. False when the node has no lines.
    static bool graftSubDrawings(BOMInfoNode& node, const BOMInfoNodeArray& subDrawings,
                                 const QStringList& relationProps);
    // Both records have the same non-empty material value for every name.
    static bool sameByRelationProps(const BOMInfo& one, const BOMInfo& other, const QStringList& relationProps);
    // The assemblies of the tree that directly contain the material, each
    // once, deeper ones first, with the material's values merged into them.
    static void collectMaterialParents(const BOMInfo& material, BOMInfoNode& node, BOMInfoNodeArray& parents,
                                       const QStringList& relationProps);

private:
    bool readDrawing(QString& failure);
    void writeBackMaterial();
    static void graftBelow(BOMInfoNode& node, const BOMInfoNodeArray& subDrawings, const QStringList& relationProps,
                           QVector<int>& ancestry);
    static int findSubDrawing(const BOMInfo& line, const BOMInfoNodeArray& subDrawings,
                              const QStringList& relationProps);

    QStringList m_relationProps;
};
