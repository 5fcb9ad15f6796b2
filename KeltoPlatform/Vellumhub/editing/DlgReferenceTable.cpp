/*
 * Loads a reference's rows into a table and turns the selected row into one unit for the listener
 * of sig_OK. The columns are known at construction, so the headers are set first; the rows follow
 * after the first show, when slot_FirstShow sends the request and slot_TableDataRes fills the
 * table. OK and Cancel only emit signals, and closing is left to whoever is connected.
 */
#include "editing/DlgReferenceTable.h"

#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "serverapi/ServerCall.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/DlgMessageBox.h"
#include "widgets/ViewBaseMulPagTable.h"

#include <QMap>
#include <QTableWidget>

namespace {
constexpr int kDlgReferenceTableSkinId = 29;
}

DlgReferenceTable::DlgReferenceTable(const JsonRes& field, int refModule, const QVector<JsonRes>& columns,
                                     QWidget* parent)
    : DlgReferenceBase(parent)
    , refModule(refModule)
    , m_https(nullptr)
    , m_replyStep(m_https, this, *DlgLoading_Gen::getInstance())
    , m_table(new ViewBaseMulPagTable(this))
    , m_field(field)
    , m_columns(columns)
{
    setObjectName(QStringLiteral("DlgReferenceTable"));
    m_table->setObjectName(QStringLiteral("ViewBaseMulPagTable"));
    m_table->setHeaders(m_columns);
    setContent(m_field.cShowCaption, m_table);
    SessionStore::loadQss(this, getSkinQssPath(kDlgReferenceTableSkinId));
    connect(this, &DlgReferenceTable::signal_FirstShow, this, &DlgReferenceTable::slot_FirstShow,
            Qt::QueuedConnection);
}

void DlgReferenceTable::showEvent(QShowEvent* event)
{
    DlgReferenceBase::showEvent(event);
    emit signal_FirstShow();
}

void DlgReferenceTable::slot_FirstShow()
{
    // Drops the trigger, so showing the picker again does not request the rows a second time.
    disconnect(this, &DlgReferenceTable::signal_FirstShow, this, &DlgReferenceTable::slot_FirstShow);
    connect(&m_https, &CFuncQHttps::sig_RequesResult, this, &DlgReferenceTable::slot_TableDataRes);
    // The grid is asked for as one page of up to 100000 rows, so paging happens in the table
    // rather than through further requests.
    const QString url = server_call::referenceDataUrl(refModule, m_field.cRefType,
                                                      QStringLiteral("&refType=grid&pageIndex=1&pageSize=100000"));
    m_https.getAsync(url);
    m_replyStep.await();
}

void DlgReferenceTable::slot_TableDataRes(int status, QString reply)
{
    if (m_replyStep.take(this,
                         {m_processer, &CFuncHttpsDataProcesser::analyzeRefGridData, m_processer.refGridDataCode,
                          m_processer.refGridDataMessage},
                         status, reply)
        != reply_check::Verdict::Usable)
        return;
    // Each row arrives as a unit whose sub-values are its cells by key; the table takes one unit
    // per cell, so each text is wrapped on its own.
    for (const CBasePropertyUnit& row : qAsConst(m_processer.refGridRows)) {
        QMap<QString, CBasePropertyUnit> cells;
        const QMap<QString, QString>& values = row.subValueMap();
        for (auto cell = values.cbegin(); cell != values.cend(); ++cell)
            cells.insert(cell.key(), CBasePropertyUnit(cell.value()));
        m_table->setTableData(cells);
    }
}

bool DlgReferenceTable::hasSelectedRow() const
{
    // The selection is read from the inner QTableWidget, found by its object name; if none has
    // that name, the result is the same as for no selection.
    const auto* rows = m_table->findChild<QTableWidget*>(QStringLiteral("m_table"));
    return rows && !rows->selectedItems().isEmpty();
}

void DlgReferenceTable::slot_clickOK()
{
    // A row the user never chose must not end up in a search or in the
    // server's data, and neither must an empty value from an empty table.
    if (!hasSelectedRow()) {
        DlgMessageBox::information(QString(), tr("Please Choose Item!"));
        return;
    }
    QMap<QString, CBasePropertyUnit> row;
    m_table->getRowData(m_table->getCurrentIndex(), row);
    CBasePropertyUnit chosen;
    for (auto cell = row.cbegin(); cell != row.cend(); ++cell)
        chosen.setSubValue(cell.key(), cell.value().getValue());
    // Cells id=7 and name=Bolt give a unit with the value Bolt and both cells as sub-values.
    chosen.setValue(row.value(QStringLiteral("name")).getValue());
    emit sig_OK(chosen);
}

void DlgReferenceTable::slot_clickCancel()
{
    emit sig_Cancel();
}
