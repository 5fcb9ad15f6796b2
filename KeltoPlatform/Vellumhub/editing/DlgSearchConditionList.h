#pragma once
#include "foundation/CBasePropertyUnit.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/JsonRes.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/ReplyStep.h"
#include "widgets/CMyRoundShadowBGDlg.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <memory>

class CMyAdaptiveWidget;
class QComboBox;
class QListWidget;

// Composes the conditions of a server search of materials (record kind 4) or
// documents (kind 2) from the server's saved search solutions. On its first
// showing it lists the solutions of the search's filter id; the solution
// chosen (the first one at start) gets one condition field per filter, its
// comparison shown as the field's placeholder.
//
// The caller's condition map (which must outlive the dialog) follows the
// fields as the user edits them: one entry per filled field under its item
// name, a unit with the sub-values "Condition" (the filter's comparison word
// as the server sent it) and "Value" (the text typed, or the "id" of the
// reference row picked). It holds only conditions of the solution shown:
// choosing another solution and Reset empty it. exec() gives 1 after Ok and
// 0 after Cancel or the title bar's close button; the caller reads the map
// only after Ok. With another record kind the dialog asks the server nothing.
class DlgSearchConditionList : public CMyRoundShadowBGDlg {
    Q_OBJECT

public:
    // `fields` are the caller's list columns; the conditions come from the
    // server instead, so they are not read.
    DlgSearchConditionList(const QString& filterId, const QVector<JsonRes>& fields, int recordKind,
                           QMap<QString, CBasePropertyUnit>* conditions, QWidget* parent = nullptr);
    // The same dialog for a result table's "Search" (its ConditionDialogMaker).
    static std::unique_ptr<QDialog> make(const QString& filterId, const QVector<JsonRes>& fields, int recordKind,
                                         QMap<QString, CBasePropertyUnit>* conditions, QWidget* parent);

    // The placeholder of a condition field: its caption with the comparison
    // (a word of the server's, any case) spelled out; empty for a word
    // without a spelling.
    static QString comparisonText(const QString& compareLogic, const QString& caption);

signals:
    void signal_FirstShow();

public slots:
    void slot_clickOK();
    void slot_clickCancel();
    void slot_FirstShow();
    void slot_proxyChange(int index);
    void slot_GetSolutionListRes(int status, QString reply);
    void slot_SolutionFiltersRes(int status, QString reply);
    void slot_childEditChange(CBasePropertyUnit& unit);
    void slot_childEditclicked(QString text);
    void slot_BtnReset();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    QWidget* buildSolutionRow();
    QWidget* buildConditionList();
    QWidget* buildButtonRow();
    // The search's service folder below the server address; empty for a
    // record kind without one.
    QString serviceUrl() const;
    void showConditions();
    void addConditionRow(const JsonRes& field);
    // The condition fields of the solution shown, in row order.
    QVector<CMyAdaptiveWidget*> conditionInputs() const;

    QMap<QString, CBasePropertyUnit>* conditions;
    QString filterId;
    int recordKind;
    CFuncQHttps m_https;
    ReplyStep m_replyStep;
    CFuncHttpsDataProcesser m_solutionsProcesser;
    CFuncHttpsDataProcesser m_filtersProcesser;
    QVector<JsonRes> conditionFields;
    QComboBox* m_solutions = nullptr;
    QListWidget* m_conditionList = nullptr;
};
