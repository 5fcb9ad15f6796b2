/*
 * Loads a reference's nodes into a searchable tree and hands the current node on as a unit. The
 * first show triggers the request, slot_TreeDataRes passes the parsed tree to the view, and OK or
 * Cancel reach the host only as signals. A reply that is not usable leaves the tree as it was, and
 * the picker stays open until the user cancels.
 */
#include "editing/DlgReferenceTree.h"

#include "foundation/CBasePropertyUnitNode.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "serverapi/ServerCall.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/DlgMessageBox.h"

namespace {
constexpr int kDlgReferenceTreeSkinId = 28;
}

DlgReferenceTree::DlgReferenceTree(const JsonRes& field, int refModule, QWidget* parent)
    : DlgReferenceBase(parent)
    , refModule(refModule)
    , m_field(field)
    , m_https(nullptr)
    , m_replyStep(m_https, this, *DlgLoading_Gen::getInstance())
{
    setObjectName(QStringLiteral("DlgReferenceTree"));
    m_view.setObjectName(QStringLiteral("View_TreeView_SearchList"));
    // m_view is a member that also gets a widget parent here. It is destroyed with the members,
    // before the QWidget base deletes its children, and has left the child list by then, so it is
    // not deleted twice.
    setContent(m_field.cShowCaption, &m_view);
    SessionStore::loadQss(this, getSkinQssPath(kDlgReferenceTreeSkinId));
    connect(this, &DlgReferenceTree::signal_FirstShow, this, &DlgReferenceTree::slot_FirstShow,
            Qt::QueuedConnection);
}

void DlgReferenceTree::showEvent(QShowEvent* event)
{
    DlgReferenceBase::showEvent(event);
    emit signal_FirstShow();
}

void DlgReferenceTree::slot_FirstShow()
{
    // One request serves the picker, even if it is hidden and shown again.
    disconnect(this, &DlgReferenceTree::signal_FirstShow, this, &DlgReferenceTree::slot_FirstShow);
    connect(&m_https, &CFuncQHttps::sig_RequesResult, this, &DlgReferenceTree::slot_TreeDataRes);
    const QString url = server_call::referenceDataUrl(refModule, m_field.cRefType,
                                                      QStringLiteral("&refType=tree&pageIndex=0&pageSize=0"));
    m_https.getAsync(url);
    m_replyStep.await();
}

void DlgReferenceTree::slot_TreeDataRes(int status, QString reply)
{
    if (m_replyStep.take(this,
                         {m_processer, &CFuncHttpsDataProcesser::analyzeRefTreeData, m_processer.refTreeDataCode,
                          m_processer.refTreeDataMessage},
                         status, reply)
        != reply_check::Verdict::Usable)
        return;
    // The view pumps events while it fills; this picker and its analyzer may
    // go away meanwhile, so the view reads a copy of its own.
    const CBasePropertyUnitNode tree = m_processer.refTree;
    m_view.setTreeData(tree);
}

void DlgReferenceTree::slot_clickOK()
{
    CBasePropertyUnit chosen;
    // The root row stands for the whole reference, not for one of its nodes.
    const bool onNode = m_view.getCurrentData(chosen) && !(chosen.isEmpty() && chosen.subValueMap().isEmpty());
    // A node with an empty value still counts when it has sub-values: an empty name with id=5
    // passes, while a unit with neither is turned away.
    if (!onNode) {
        DlgMessageBox::information(QString(), tr("Please Choose Item!"));
        return;
    }
    emit sig_OK(chosen);
}

void DlgReferenceTree::slot_clickCancel()
{
    emit sig_Cancel();
}
