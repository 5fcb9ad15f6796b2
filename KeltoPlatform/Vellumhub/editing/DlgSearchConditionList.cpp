/*
 * Lets the user pick a search solution, fill in its condition fields and so build the search
 * conditions in a map that belongs to the caller. After the first show the solution list is
 * requested; filling the combo box makes an entry current, which requests that solution's filters,
 * and their reply rebuilds the condition rows. Edits in a row go to slot_childEditChange, which
 * writes to the shared map at once, while a click opens DlgRefChoose to choose a reference. The
 * service asked depends on the record kind.
 */
#include "editing/DlgSearchConditionList.h"

#include "editing/DlgRefChoose.h"
#include "foundation/CfunLanguageManager.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "serverapi/CJsonParse.h"
#include "serverapi/ServerCall.h"
#include "widgets/CMyAdaptiveWidget.h"
#include "widgets/CMyBottomButView.h"
#include "widgets/CMyOnlyLableTitleBar.h"
#include "widgets/DlgLoading_Gen.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kDlgSearchConditionListSkinId = 25;
constexpr int kWidth = 600;
constexpr int kHeight = 450;
constexpr int kMaterialKind = 4;
constexpr int kDocumentKind = 2;
// Reference conditions pick from the material service's references, whatever
// the records searched.
constexpr int kRowWidth = 150;
constexpr int kRowHeight = 50;
// Key in a field's extraMap. The placeholder and the stored condition both read it, so the
// comparison shown is the one put into the map.
const char* const kCompareLogic = "compareLogic";

struct Comparison {
    const char* word;
    const char* text;
};

// QT_TRANSLATE_NOOP only marks the texts for extraction; comparisonText translates them at run
// time. The context given here must stay equal to the class name, because tr() looks texts up
// under that name.
const Comparison kComparisons[] = {
    {"eq", QT_TRANSLATE_NOOP("DlgSearchConditionList", "%1(Equal)")},
    {"neq", QT_TRANSLATE_NOOP("DlgSearchConditionList", "%1(NotEqual)")},
    {"lt", QT_TRANSLATE_NOOP("DlgSearchConditionList", "%1(Less)")},
    {"gt", QT_TRANSLATE_NOOP("DlgSearchConditionList", "%1(Greater)")},
    {"elt", QT_TRANSLATE_NOOP("DlgSearchConditionList", "%1(EqualLess)")},
    {"egt", QT_TRANSLATE_NOOP("DlgSearchConditionList", "%1(EqualGreater)")},
    {"between", QT_TRANSLATE_NOOP("DlgSearchConditionList", "%1(Between)")},
    {"in", QT_TRANSLATE_NOOP("DlgSearchConditionList", "%1(Include)")},
    {"nin", QT_TRANSLATE_NOOP("DlgSearchConditionList", "%1(NotInclude)")},
    {"like", QT_TRANSLATE_NOOP("DlgSearchConditionList", "%1(Like)")},
    {"leftlike", QT_TRANSLATE_NOOP("DlgSearchConditionList", "%1(LeftLike)")},
    {"rightlike", QT_TRANSLATE_NOOP("DlgSearchConditionList", "%1(RightLike)")},
    {"is_null", QT_TRANSLATE_NOOP("DlgSearchConditionList", "%1(Null)")},
    {"is_not_null", QT_TRANSLATE_NOOP("DlgSearchConditionList", "%1(NotNull)")},
};

using Solution = QMap<QString, QString>;

} // namespace

// `conditions` is kept as a plain pointer and written to while the dialog runs, so it must be
// non-null and outlive the dialog. buildWindow() has to come before the connections, since it
// creates m_solutions.
DlgSearchConditionList::DlgSearchConditionList(const QString& filterId, const QVector<JsonRes>&, int recordKind,
                                               QMap<QString, CBasePropertyUnit>* conditions, QWidget* parent)
    : CMyRoundShadowBGDlg(parent)
    , conditions(conditions)
    , filterId(filterId)
    , recordKind(recordKind)
    , m_https(nullptr)
    , m_replyStep(m_https, this, *DlgLoading_Gen::getInstance())
{
    buildWindow();
    SessionStore::loadQss(this, getSkinQssPath(kDlgSearchConditionListSkinId));
    connect(this, &DlgSearchConditionList::signal_FirstShow, this, &DlgSearchConditionList::slot_FirstShow,
            Qt::QueuedConnection);
    // Queued, so the filters are requested only after the slot that fills the combo box has
    // returned and its reply has been dealt with.
    connect(m_solutions, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DlgSearchConditionList::slot_proxyChange, Qt::QueuedConnection);
}

// The caller owns the dialog through the returned pointer and has to let it go before `parent` is
// destroyed, as a parent widget deletes its children.
std::unique_ptr<QDialog> DlgSearchConditionList::make(const QString& filterId, const QVector<JsonRes>& fields,
                                                      int recordKind, QMap<QString, CBasePropertyUnit>* conditions,
                                                      QWidget* parent)
{
    return std::make_unique<DlgSearchConditionList>(filterId, fields, recordKind, conditions, parent);
}

// Goes through the table in order and ignores case: "LT" with the caption Weight gives
// Weight(Less) when no translation is loaded. An unknown or empty word gives an empty text, which
// leaves the input without a placeholder.
QString DlgSearchConditionList::comparisonText(const QString& compareLogic, const QString& caption)
{
    for (const Comparison& comparison : kComparisons) {
        if (compareLogic.compare(QLatin1String(comparison.word), Qt::CaseInsensitive) == 0)
            return tr(comparison.text).arg(caption);
    }
    return QString();
}

void DlgSearchConditionList::buildWindow()
{
    setObjectName(QStringLiteral("DlgSearchConditionList"));
    setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);

    auto* titleBar = new CMyOnlyLableTitleBar(this);
    titleBar->setTitle(tr("Query Condition"), QString());
    titleBar->setDoubleClickMax(false);
    layout->addWidget(titleBar);
    layout->addWidget(buildSolutionRow());
    layout->addWidget(buildConditionList(), 1);
    layout->addWidget(buildButtonRow());
    connect(titleBar, &CMyOnlyLableTitleBar::sig_close, this, &DlgSearchConditionList::slot_clickCancel);
}

QWidget* DlgSearchConditionList::buildSolutionRow()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("solutionRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 20, 20, 0);
    m_solutions = new QComboBox(row);
    m_solutions->setObjectName(QStringLiteral("solutionName"));
    // A list view lets the style sheet reach the drop-down's entries.
    m_solutions->setView(new QListView(m_solutions));
    layout->addWidget(m_solutions);
    return row;
}

QWidget* DlgSearchConditionList::buildConditionList()
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("conditionBox"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(20, 20, 20, 0);
    auto* group = new QGroupBox(box);
    group->setObjectName(QStringLiteral("groupBox"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(1);
    m_conditionList = new QListWidget(group);
    m_conditionList->setObjectName(QStringLiteral("QueryConditions"));
    groupLayout->addWidget(m_conditionList);
    boxLayout->addWidget(group);
    return box;
}

QWidget* DlgSearchConditionList::buildButtonRow()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("buttonRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 0, 0, 0);
    auto* reset = new QPushButton(tr("Reset"), row);
    reset->setObjectName(QStringLiteral("Bottom_buttonReset"));
    auto* buttons = new CMyBottomButView(row);
    layout->addWidget(reset);
    layout->addWidget(buttons, 1);
    connect(reset, &QPushButton::clicked, this, &DlgSearchConditionList::slot_BtnReset);
    connect(buttons, &CMyBottomButView::sig_clickOK, this, &DlgSearchConditionList::slot_clickOK);
    connect(buttons, &CMyBottomButView::sig_clickCancel, this, &DlgSearchConditionList::slot_clickCancel);
    return row;
}

void DlgSearchConditionList::showEvent(QShowEvent* event)
{
    CMyRoundShadowBGDlg::showEvent(event);
    emit signal_FirstShow();
}

// Kind 4 uses the /psdm-be service and kind 2 the /gds-be service below the session's server URL.
// For other kinds the result is empty, and both requesting slots take that as a reason to send
// nothing.
QString DlgSearchConditionList::serviceUrl() const
{
    if (recordKind == kMaterialKind)
        return SessionStore::instance()->getServerUrl() + QStringLiteral("/psdm-be");
    if (recordKind == kDocumentKind)
        return SessionStore::instance()->getServerUrl() + QStringLiteral("/gds-be");
    return QString();
}

void DlgSearchConditionList::slot_FirstShow()
{
    // Showing the dialog again must not fetch the solutions again and append them to the combo box
    // a second time.
    disconnect(this, &DlgSearchConditionList::signal_FirstShow, this, &DlgSearchConditionList::slot_FirstShow);
    const QString service = serviceUrl();
    if (service.isEmpty())
        return;
    connect(&m_https, &CFuncQHttps::sig_RequesResult, this, &DlgSearchConditionList::slot_GetSolutionListRes);
    m_https.postJson(service + QStringLiteral("/filterDesign/getSolutionList"),
                     QJsonObject{{QStringLiteral("filterId"), filterId}});
    m_replyStep.await();
}

// Shows each solution by its solutionName and keeps the whole map as the item's data, from which
// slot_proxyChange later takes the id. After an unusable reply the combo box stays empty.
void DlgSearchConditionList::slot_GetSolutionListRes(int status, QString reply)
{
    if (m_replyStep.take(this,
                         {m_solutionsProcesser, &CFuncHttpsDataProcesser::analyzeSolutionList,
                          m_solutionsProcesser.solutionListCode, m_solutionsProcesser.solutionListMessage},
                         status, reply)
        != reply_check::Verdict::Usable)
        return;
    // The first entry becomes current and asks for its filters.
    for (const Solution& solution : qAsConst(m_solutionsProcesser.solutionList))
        m_solutions->addItem(solution.value(QStringLiteral("solutionName")), QVariant::fromValue(solution));
}

void DlgSearchConditionList::slot_proxyChange(int index)
{
    const QString service = serviceUrl();
    if (service.isEmpty())
        return;
    const Solution solution = m_solutions->itemData(index).value<Solution>();
    const QString url = service + QStringLiteral("/inter/solutionFilters?solutionId=")
        + QString::fromLatin1(QUrl::toPercentEncoding(solution.value(QStringLiteral("id"))))
        + CfunLanguageManager::instance()->localeSuffix();
    connect(&m_https, &CFuncQHttps::sig_RequesResult, this, &DlgSearchConditionList::slot_SolutionFiltersRes);
    m_https.getAsync(url);
    m_replyStep.await();
}

// Filters are parsed in a processer of their own, apart from the solution list's. If the reply is
// not usable, the return comes before showConditions(), so the rows and conditions of the earlier
// solution stay.
void DlgSearchConditionList::slot_SolutionFiltersRes(int status, QString reply)
{
    if (m_replyStep.take(this,
                         {m_filtersProcesser, &CFuncHttpsDataProcesser::analyzeSearchSolution,
                          m_filtersProcesser.searchSolutionCode, m_filtersProcesser.searchSolutionMessage},
                         status, reply)
        != reply_check::Verdict::Usable)
        return;
    conditionFields = m_filtersProcesser.searchSolutionFields;
    showConditions();
}

void DlgSearchConditionList::showConditions()
{
    m_conditionList->clear();
    // A condition the user can no longer see must not filter the search.
    conditions->clear();
    for (const JsonRes& field : qAsConst(conditionFields))
        addConditionRow(field);
}

void DlgSearchConditionList::addConditionRow(const JsonRes& field)
{
    auto* item = new QListWidgetItem(m_conditionList);
    item->setSizeHint(QSize(kRowWidth, kRowHeight));
    item->setBackground(Qt::white);
    // Created without a parent, as setItemWidget() below hands it to the list.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 0, 20, 0);
    // The input must be a direct child of the row widget, because conditionInputs() searches just
    // that level.
    auto* input = new CMyAdaptiveWidget(field, row);
    input->setObjectName(field.cItemName);
    input->setPlaceholderText(comparisonText(field.extraMap.value(QLatin1String(kCompareLogic)), field.cShowCaption));
    layout->addWidget(input);
    m_conditionList->setItemWidget(item, row);
    connect(input, &CMyAdaptiveWidget::sig_dataChanged, this, &DlgSearchConditionList::slot_childEditChange);
    connect(input, qOverload<QString>(&CMyAdaptiveWidget::sig_clicked), this,
            &DlgSearchConditionList::slot_childEditclicked);
}

QVector<CMyAdaptiveWidget*> DlgSearchConditionList::conditionInputs() const
{
    // Rows of an earlier solution may still wait for deletion, so the fields
    // are looked for in the rows shown, not among all descendants.
    QVector<CMyAdaptiveWidget*> inputs;
    for (int row = 0; row < m_conditionList->count(); ++row) {
        if (QWidget* rowWidget = m_conditionList->itemWidget(m_conditionList->item(row))) {
            if (auto* input = rowWidget->findChild<CMyAdaptiveWidget*>(QString(), Qt::FindDirectChildrenOnly))
                inputs.append(input);
        }
    }
    return inputs;
}

// Turns an edited value into the condition stored under the field's cItemName; a later edit
// replaces it, and an emptied input removes it. For example, a reference field with compareLogic
// eq, showing Bolt with id 7, is stored as Condition=eq and Value=7, while a plain field showing
// Bolt stores Value=Bolt.
void DlgSearchConditionList::slot_childEditChange(CBasePropertyUnit& unit)
{
    // sender() is set only while a signal is being delivered, so a direct call ends here without a
    // change.
    const auto* input = qobject_cast<const CMyAdaptiveWidget*>(sender());
    if (!input)
        return;
    const JsonRes& field = input->field();
    if (unit.isEmpty()) {
        conditions->remove(field.cItemName);
        return;
    }
    const bool reference = field.iControlType == CJsonParse::controlTypeCode(QStringLiteral("refer"));
    CBasePropertyUnit condition;
    condition.setSubValue(QStringLiteral("Condition"), field.extraMap.value(QLatin1String(kCompareLogic)));
    condition.setSubValue(QStringLiteral("Value"), reference ? unit.subValue(QStringLiteral("id")) : unit.getValue());
    conditions->insert(field.cItemName, condition);
}

void DlgSearchConditionList::slot_childEditclicked(QString)
{
    // exec() runs an event loop in which the rows may be rebuilt and this input deleted. The
    // QPointer then turns null, which is why it is tested again after the run.
    const QPointer<CMyAdaptiveWidget> input = qobject_cast<CMyAdaptiveWidget*>(sender());
    if (!input)
        return;
    // A copy, because a reference into the input would dangle if the input went away during
    // exec().
    const JsonRes field = input->field();
    DlgRefChoose picker(field, DlgRefChoose::kMaterialService);
    if (picker.exec() != QDialog::Accepted || !input)
        return;
    CBasePropertyUnit chosen;
    picker.selectedRef(chosen);
    chosen.setAliases(field.extraMap);
    input->setData(chosen, true);
}

// The inputs are reset first and the map is emptied last, so nothing that a reset writes through
// slot_childEditChange remains. The chosen solution and its rows stay.
void DlgSearchConditionList::slot_BtnReset()
{
    for (CMyAdaptiveWidget* input : conditionInputs())
        input->resetData();
    conditions->clear();
}

void DlgSearchConditionList::slot_clickOK()
{
    // The conditions were written during editing, so there is nothing to collect; OK and Cancel
    // differ only in the dialog's result.
    accept();
}

void DlgSearchConditionList::slot_clickCancel()
{
    reject();
}
