#pragma once
#include "editing/DlgReferenceBase.h"
#include "foundation/CBasePropertyUnit.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/JsonRes.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/ReplyStep.h"

#include <QVector>

class ViewBaseMulPagTable;

// The grid picker of a reference: every row of the reference in one paged
// table. OK hands over the selected row (after a sort, the row shown) as one
// unit: value its "name", sub-values all its cells; without a selected row
// the user is asked to choose one and the picker stays open.
class DlgReferenceTable : public DlgReferenceBase {
    Q_OBJECT

public:
    DlgReferenceTable(const JsonRes& field, int refModule, const QVector<JsonRes>& columns,
                      QWidget* parent = nullptr);

signals:
    void sig_OK(CBasePropertyUnit unit);
    void sig_Cancel();
    void signal_FirstShow();

public slots:
    void slot_clickOK() override;
    void slot_clickCancel() override;
    void slot_FirstShow();
    void slot_TableDataRes(int status, QString reply);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool hasSelectedRow() const;

    int refModule;
    CFuncQHttps m_https;
    ReplyStep m_replyStep;
    ViewBaseMulPagTable* m_table;
    JsonRes m_field;
    QVector<JsonRes> m_columns;
    CFuncHttpsDataProcesser m_processer;
};
