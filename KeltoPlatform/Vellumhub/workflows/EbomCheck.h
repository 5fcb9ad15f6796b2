#pragma once
#include "foundation/BOMInfoNode.h"
#include "foundation/LifeStaCheckItem.h"
#include "serverapi/ReplyStep.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVector>

#include <memory>

class CFuncHttpsDataProcesser;
class CFuncQHttps;
class QWidget;
class WaitOverlay;

// The checks the save wizard runs on the EBOM step's tree before it posts
// the EBOM: every material on the server, and every material of another user
// in a state that may be reused in a bill. Its server calls run under the
// overlay over `window`; failures are shown to the user in the wizard's words.
class EbomCheck {
    Q_DECLARE_TR_FUNCTIONS(DlgSaveToCloud)

public:
    EbomCheck(CFuncQHttps& https, QWidget* window, WaitOverlay& overlay);
    ~EbomCheck();

    // True when the EBOM of `tree` may be posted; the tree's materials of
    // other users take the server's lifecycle values on the way.
    bool passes(BOMInfoNode& tree);
    // Appends "<path>  material is not Exit In PLM ,Please Add First!" for
    // the node and each descendant the server does not hold.
    static bool checkMaterialsExist(const BOMInfoNode& node, QStringList& errors);
    // Takes the server's lifecycle template and state of the tree's materials
    // of other users into their records; false when the server could not
    // give them (reported).
    bool queryMaterialsLifecycle(BOMInfoNode& root);
    static void collectLifecycleItems(const BOMInfoNode& node, QVector<LifeStaCheckItem>& items);
    // The node a tree position names; null when it leaves the tree.
    static BOMInfoNode* nodeAtIndexPath(BOMInfoNode& root, const QString& path);

private:
    ReplyStep m_replyStep;
    std::unique_ptr<CFuncHttpsDataProcesser> m_processer;
};
