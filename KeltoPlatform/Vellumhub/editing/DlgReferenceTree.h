#pragma once
#include "editing/DlgReferenceBase.h"
#include "foundation/CBasePropertyUnit.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/JsonRes.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/ReplyStep.h"
#include "widgets/View_TreeView_SearchList.h"

// The tree picker of a reference: every node of the reference in a
// searchable tree. OK hands over the current node's unit (value its "name",
// sub-values all its fields); without a current node the user is asked to
// choose one.
class DlgReferenceTree : public DlgReferenceBase {
    Q_OBJECT

public:
    DlgReferenceTree(const JsonRes& field, int refModule, QWidget* parent = nullptr);

signals:
    void sig_OK(CBasePropertyUnit unit);
    void sig_Cancel();
    void signal_FirstShow();

public slots:
    void slot_clickOK() override;
    void slot_clickCancel() override;
    void slot_FirstShow();
    void slot_TreeDataRes(int status, QString reply);

protected:
    void showEvent(QShowEvent* event) override;

private:
    int refModule;
    View_TreeView_SearchList m_view;
    JsonRes m_field;
    CFuncQHttps m_https;
    ReplyStep m_replyStep;
    CFuncHttpsDataProcesser m_processer;
};
