// ViewMaterialEdit: the form, loading the material and coding it.
#include "editing/ViewMaterialEdit.h"

#include "editing/DlgRefChoose.h"
#include "editing/ReplyCheck.h"
#include "editing/ServerCall.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "serverapi/CFuncCommon.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "widgets/CMyAdaptiveWidget.h"
#include "widgets/DlgLoading_Gen.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kSkinId = 16;
constexpr int kUserOrigin = 2;
constexpr int kMaterialReferences = 1;
const char* const kAutoCodeBill = "cbe4ccff-33e5-4efb-a690-220b1c202886";

bool isReferenceControl(int controlType)
{
    for (const char* control : {"refer", "treerefer", "listrefer"}) {
        if (controlType == CJsonParse::controlTypeCode(QLatin1String(control)))
            return true;
    }
    return false;
}

} // namespace

ViewMaterialEdit::ViewMaterialEdit(bool loadRefs, QWidget* parent)
    : QScrollArea(parent)
    , m_loadRefs(loadRefs)
    , m_https(std::make_unique<CFuncQHttps>(nullptr))
    , m_processer(std::make_unique<CFuncHttpsDataProcesser>())
{
    setObjectName(QStringLiteral("CenterWidget"));
    setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &ViewMaterialEdit::signal_FirstShow, this, &ViewMaterialEdit::slot_FirstShow, Qt::QueuedConnection);
    SessionStore::loadQss(this, getSkinQssPath(kSkinId));
}

ViewMaterialEdit::~ViewMaterialEdit() = default;

void ViewMaterialEdit::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    emit signal_FirstShow();
}

void ViewMaterialEdit::buildForm(int columns, const QStringList& groupKeys,
                                 const QMap<QString, QVector<JsonRes>>& groups)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(15, 20, 20, 30);
    layout->setSpacing(0);
    if (columns > 0) {
        for (const QString& key : groupKeys) {
            if (groups.contains(key))
                layout->addWidget(buildGroup(key, groups.value(key), columns));
        }
    }
    setWidget(content);
    content->setMinimumSize(content->size());
    QApplication::processEvents();
}

QWidget* ViewMaterialEdit::buildGroup(const QString& key, const QVector<JsonRes>& fields, int columns)
{
    auto* group = new QWidget;
    group->setObjectName(key);
    group->setMinimumHeight(1);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(buildGroupHeader(key), 0, 0, 1, columns);
    for (int i = 0; i < fields.size(); ++i)
        grid->addWidget(buildFieldRow(fields.at(i)), i / columns + 1, i % columns);
    return group;
}

QWidget* ViewMaterialEdit::buildGroupHeader(const QString& key)
{
    auto* header = new QWidget;
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(20);
    auto* caption = new QPushButton(key);
    caption->setObjectName(QStringLiteral("infoLable"));
    layout->addWidget(caption);
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line, 1);
    return header;
}

QWidget* ViewMaterialEdit::buildFieldRow(const JsonRes& field)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("mBack"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    auto* label = new QLabel(field.bIsNull ? field.cShowCaption : QStringLiteral("*") + field.cShowCaption);
    label->setObjectName(QStringLiteral("mlable"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedSize(140, 40);
    layout->addWidget(label);
    auto* control = new CMyAdaptiveWidget(field);
    control->setObjectName(QStringLiteral("mValue"));
    layout->addWidget(control);
    connect(control, &CMyAdaptiveWidget::sig_dataChanged, this, &ViewMaterialEdit::slot_childEditChange);
    connect(control, qOverload<QString>(&CMyAdaptiveWidget::sig_clicked), this,
            &ViewMaterialEdit::slot_childEditclicked);
    return row;
}

QList<CMyAdaptiveWidget*> ViewMaterialEdit::fieldControls() const
{
    if (!widget())
        return {};
    return widget()->findChildren<CMyAdaptiveWidget*>(QStringLiteral("mValue"));
}

QVector<JsonRes> ViewMaterialEdit::collectFields() const
{
    QVector<JsonRes> fields;
    for (const CMyAdaptiveWidget* control : fieldControls())
        fields.append(control->field());
    return fields;
}

const JsonRes* ViewMaterialEdit::findField(const QVector<JsonRes>& fields, const QString& name)
{
    for (const JsonRes& field : fields) {
        if (field.cItemName == name)
            return &field;
    }
    return nullptr;
}

void ViewMaterialEdit::fillForm(const CBasePropertyEnum& record, bool notify)
{
    for (const QPointer<CMyAdaptiveWidget>& control : fieldControls()) {
        QApplication::processEvents();
        if (!control)
            continue;
        const QString name = control->field().cItemName;
        const CBasePropertyUnit current = record.group(1).value(name);
        const CBasePropertyUnit received = record.group(2).value(name);
        if (!current.isEmpty())
            control->setData(current, notify);
        else if (!received.isEmpty())
            control->setData(received, notify);
    }
}

QString ViewMaterialEdit::current(const QString& name) const
{
    return m_record.group(1).value(name).getValue();
}

CBasePropertyUnit ViewMaterialEdit::currentUnit(const QString& name) const
{
    return m_record.group(1).value(name);
}

void ViewMaterialEdit::slot_FirstShow()
{
    disconnect(this, &ViewMaterialEdit::signal_FirstShow, this, &ViewMaterialEdit::slot_FirstShow);
    DlgLoading_Gen* overlay = DlgLoading_Gen::getInstance();
    overlay->startLoading(this, server_call::kLoadingAnimation, false, false);
    QMap<QString, QVector<JsonRes>> groups;
    QStringList groupKeys;
    SessionStore::instance()->getMatForm(groups, groupKeys);
    buildForm(SessionStore::instance()->getMatFormColumns(), groupKeys, groups);
    if (m_loadRefs)
        loadReferenceRows();
    fillForm(m_record, false);
    const bool loaded = loadMaterial();
    fillForm(m_record, false);
    if (!loaded) {
        m_unusable = tr("The material could not be read from the server, so it cannot be saved here.");
    } else if (m_record.isModified()) {
        m_holdsLock = lock(current(QStringLiteral("id")), current(QStringLiteral("pubts")), true);
        if (!m_holdsLock)
            m_unusable = tr("The material is not locked for you, so it cannot be saved here.");
        else
            fillForm(m_record, false);
    }
    overlay->stopLoading();
    if (!m_unusable.isEmpty())
        emit signal_NeedClose();
}

void ViewMaterialEdit::loadReferenceRows()
{
    const QString server = SessionStore::instance()->getServerUrl();
    CFuncCommon::RefData rows;
    if (CFuncCommon::instance()->loadRefData(server + QStringLiteral("/psdm-be/pub/ref/getRefMeta?refCode="),
                                             server + QStringLiteral("/psdm-be/inter/getRefData"),
                                             SessionStore::instance()->getMatAttrMap(), collectFields(), rows))
        CFuncCommon::matchRefValues(rows, m_record);
}

bool ViewMaterialEdit::loadMaterial()
{
    const QString code = current(QStringLiteral("code"));
    const QString revision = current(QStringLiteral("revision"));
    if (!code.isEmpty() && !revision.isEmpty()) {
        const DetailResult found = queryMaterial(code, revision);
        if (found == DetailResult::Failed)
            return false;
        if (found == DetailResult::Found)
            return true;
    }
    requestAutoCode(currentUnit(QStringLiteral("partclassid_name")));
    return true;
}

QString ViewMaterialEdit::detailUrl(const QString& code, const QString& revision)
{
    return server_call::url(QStringLiteral("/psdm-be/inter/getMatDetailByCode?matCode="))
        + server_call::encoded(code) + QStringLiteral("&matVer=") + server_call::encoded(revision);
}

ViewMaterialEdit::DetailResult ViewMaterialEdit::queryMaterial(const QString& code, const QString& revision)
{
    QString reply;
    const int status = m_https->getSync(detailUrl(code, revision), server_call::kTimeoutMs, reply);
    if (!reply_check::passes(*m_processer, &CFuncHttpsDataProcesser::analyzeMatDetail, m_processer->matDetailCode,
                             m_processer->matDetailMessage, status, reply))
        return DetailResult::Failed;
    if (m_processer->matDetail.isEmpty())
        return DetailResult::NotOnServer;
    storeFound(m_processer->matDetail);
    return DetailResult::Found;
}

void ViewMaterialEdit::storeFound(const QMap<QString, QString>& values)
{
    PropertyUnitMap units;
    CFuncHttpsDataProcesser::fillUnitsFromJson(collectFields(), values, units);
    m_record.setFlags(CBasePropertyEnum::FlagOnServer);
    CBasePropertyEnum found;
    found.insertUnits(units, true);
    m_record.merge(found, MergeOptions{true, false, false});
    m_record.insertUnits(units, true, 2);
}

void ViewMaterialEdit::requestAutoCode(const CBasePropertyUnit& classification)
{
    QJsonObject entry{{QStringLiteral("type"), QStringLiteral("add")}};
    bool keepCode = false;
    if (!classification.isEmpty()) {
        entry.insert(QStringLiteral("classifyId"), classification.subValue(QStringLiteral("id")));
        entry.insert(QStringLiteral("classifyName"), classification.subValue(QStringLiteral("name")));
        entry.insert(QStringLiteral("classifyPath"), classification.subValue(QStringLiteral("path")));
        entry.insert(QStringLiteral("lctId"), classification.subValue(QStringLiteral("lct_id")));
        keepCode = !m_record.isModified() && !current(QStringLiteral("code")).isEmpty();
        if (keepCode) {
            m_record.setProperty(QStringLiteral("classifyPrefix"), currentUnit(QStringLiteral("code")));
            entry.insert(QStringLiteral("isCode"), false);
        }
    }
    QJsonObject body{{QStringLiteral("data"), QJsonArray{entry}},
                     {QStringLiteral("billnum"), QLatin1String(kAutoCodeBill)}};
    QString reply;
    const int status
        = m_https->postJsonSync(server_call::url(QStringLiteral("/psdm-be/bill/add")), body,
                                server_call::kTimeoutMs, reply);
    if (!reply_check::passes(*m_processer, &CFuncHttpsDataProcesser::analyzeBillAdd, m_processer->billAddCode,
                             m_processer->billAddMessage, status, reply))
        return;
    QMap<QString, QString> values = m_processer->billAdd;
    if (keepCode) {
        values.remove(QStringLiteral("code"));
        values.remove(QStringLiteral("classifyPrefix"));
    }
    PropertyUnitMap units;
    CFuncHttpsDataProcesser::fillUnitsFromJson(collectFields(), values, units);
    m_record.insertUnits(units, true, 2);
}

void ViewMaterialEdit::slot_childEditChange(CBasePropertyUnit& unit)
{
    const auto* control = qobject_cast<const CMyAdaptiveWidget*>(sender());
    if (!control)
        return;
    const QString name = control->field().cItemName;
    unit.setOrigin(kUserOrigin);
    m_record.setProperty(name, unit);
    const CBasePropertyUnit classification = currentUnit(QStringLiteral("partclassid_name"));
    if (name != QLatin1String("partclassid_name") || classification.isEmpty())
        return;
    DlgLoading_Gen* overlay = DlgLoading_Gen::getInstance();
    overlay->startLoading(this, server_call::kLoadingAnimation, false, false);
    if (!m_record.isModified())
        requestAutoCode(classification);
    connect(m_https.get(), &CFuncQHttps::sig_RequesResult, this, &ViewMaterialEdit::slot_GetMatDefItem);
    m_https->getAsync(server_call::url(QStringLiteral("/psdm-be/inter/getDefineListByClassifyId?classifyId="))
                      + server_call::encoded(classification.subValue(QStringLiteral("id"))));
    overlay->startLoading(this, server_call::kLoadingAnimation, true, false);
    overlay->stopLoading();
    fillForm(m_record, false);
}

void ViewMaterialEdit::slot_GetMatDefItem(int status, QString reply)
{
    DlgLoading_Gen::getInstance()->stopLoading();
    disconnect(m_https.get(), &CFuncQHttps::sig_RequesResult, this, &ViewMaterialEdit::slot_GetMatDefItem);
    if (reply_check::passes(*m_processer, &CFuncHttpsDataProcesser::analyzeDefineList,
                            m_processer->defineListCode, m_processer->defineListMessage, status, reply))
        showCustomRows(m_processer->defineList);
}

void ViewMaterialEdit::showCustomRows(const QStringList& names)
{
    // The server's group of custom attributes goes by this name in every language.
    auto* group = findChild<QWidget*>(QStringLiteral("自定义项"));
    if (!group)
        return;
    for (QWidget* row : group->findChildren<QWidget*>(QStringLiteral("mBack"))) {
        const auto* control = row->findChild<CMyAdaptiveWidget*>(QStringLiteral("mValue"));
        row->setVisible(control && names.contains(control->field().cItemName));
    }
}

void ViewMaterialEdit::slot_childEditclicked(QString)
{
    const QPointer<CMyAdaptiveWidget> control = qobject_cast<CMyAdaptiveWidget*>(sender());
    if (!control || !isReferenceControl(control->field().iControlType))
        return;
    const JsonRes field = control->field();
    DlgRefChoose picker(field, kMaterialReferences, this);
    if (picker.exec() != QDialog::Accepted || !control)
        return;
    CBasePropertyUnit chosen;
    picker.selectedRef(chosen);
    chosen.setAliases(field.extraMap);
    control->setData(chosen, true);
}

void ViewMaterialEdit::slot_clickCancel()
{
}
