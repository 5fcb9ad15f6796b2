// ViewMaterialEdit: the form, loading the material and coding it.
#include "editing/ViewMaterialEdit.h"

#include "editing/DlgRefChoose.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "serverapi/CFuncCommon.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/ReplyCheck.h"
#include "serverapi/ServerCall.h"
#include "serverapi/WaitOverlay.h"
#include "widgets/CMyAdaptiveWidget.h"
#include "widgets/DlgLoading_Gen.h"

#include <QJsonObject>
#include <QPointer>

namespace {

constexpr int kViewMaterialEditSkinId = 16;
// Sent as `billnum` with the coding request in requestAutoCode.
const char* const kAutoCodeBill = "cbe4ccff-33e5-4efb-a690-220b1c202886";

} // namespace

// m_https has to be constructed before m_replyStep, which takes a reference to it; the declaration
// order in the class ensures that. The form deletes itself on close, so it must be created with
// new. The queued connection lets showEvent return before slot_FirstShow starts its server calls.
ViewMaterialEdit::ViewMaterialEdit(bool loadRefs, QWidget* parent)
    : ViewPropertyForm(parent)
    , m_loadRefs(loadRefs)
    , m_https(std::make_unique<CFuncQHttps>(nullptr))
    , m_replyStep(*m_https, this, *DlgLoading_Gen::getInstance())
    , m_processer(std::make_unique<CFuncHttpsDataProcesser>())
{
    setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &ViewMaterialEdit::signal_FirstShow, this, &ViewMaterialEdit::slot_FirstShow, Qt::QueuedConnection);
    SessionStore::loadQss(this, getSkinQssPath(kViewMaterialEditSkinId));
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
ViewMaterialEdit::~ViewMaterialEdit() = default;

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
    // signal_FirstShow is emitted at each show, so dropping the connection is what limits the
    // loading to the first one.
    disconnect(this, &ViewMaterialEdit::signal_FirstShow, this, &ViewMaterialEdit::slot_FirstShow);
    loadUnderOverlay();
    if (!m_unusable.isEmpty())
        emit signal_NeedClose();
}

// The order matters: the controls must exist before the reference rows and the material are read,
// because the field list comes from them. The form is filled once before the lookup and again
// after it, so the known values are visible during the wait. Only a material found on the server
// is locked, and a third fill then shows the new lock fields.
void ViewMaterialEdit::loadUnderOverlay()
{
    const OverlayCover cover(*DlgLoading_Gen::getInstance(), this);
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

// A failed lookup must not be taken for a new material, or one that exists would be coded again.
// Without a code or revision there is nothing to look up and coding follows directly. The result
// is true even when the coding request fails, so the form stays usable.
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
    if (m_replyStep.get(detailUrl(code, revision),
                        {*m_processer, &CFuncHttpsDataProcesser::analyzeMatDetail, m_processer->matDetailCode,
                         m_processer->matDetailMessage})
        != reply_check::Verdict::Usable)
        return DetailResult::Failed;
    // A usable reply with empty data is the only sign that the server does not know the material;
    // transport and result errors have already left as Failed.
    if (m_processer->matDetail.isEmpty())
        return DetailResult::NotOnServer;
    storeFound(m_processer->matDetail);
    return DetailResult::Found;
}

void ViewMaterialEdit::storeFound(const QMap<QString, QString>& values)
{
    PropertyUnitMap units;
    CFuncHttpsDataProcesser::fillUnitsFromJson(collectFields(), values, units);
    // From here on isModified() tells the other methods that the material is on the server, which
    // decides about the lock, the comparison and whether the row goes under `add` or `update`.
    m_record.setFlags(CBasePropertyEnum::FlagOnServer);
    CBasePropertyEnum found;
    found.insertUnits(units, true);
    m_record.merge(found, MergeOptions{true, false, false});
    // The found values are also kept in group 2, where fillForm looks when a field has no current
    // value.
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
        // A new material that already has a code keeps it when a class is given. With code `A-100`
        // the request carries `isCode` false, and a code such as `B-7` in the reply is dropped
        // below, while the other values of the reply are still stored. Without a class, or for an
        // empty code, the server's code is accepted.
        keepCode = !m_record.isModified() && !current(QStringLiteral("code")).isEmpty();
        if (keepCode) {
            m_record.setProperty(QStringLiteral("classifyPrefix"), currentUnit(QStringLiteral("code")));
            entry.insert(QStringLiteral("isCode"), false);
        }
    }
    QJsonObject body{{QStringLiteral("data"), QJsonArray{entry}},
                     {QStringLiteral("billnum"), QLatin1String(kAutoCodeBill)}};
    if (m_replyStep.postJson(server_call::url(QStringLiteral("/psdm-be/bill/add")), body,
                             {*m_processer, &CFuncHttpsDataProcesser::analyzeBillAdd, m_processer->billAddCode,
                              m_processer->billAddMessage})
        != reply_check::Verdict::Usable)
        return;
    QMap<QString, QString> values = m_processer->billAdd;
    if (keepCode) {
        values.remove(QStringLiteral("code"));
        values.remove(QStringLiteral("classifyPrefix"));
    }
    PropertyUnitMap units;
    CFuncHttpsDataProcesser::fillUnitsFromJson(collectFields(), values, units);
    // Stored in group 2 only, so a value the user entered in group 1 still takes precedence in
    // fillForm.
    m_record.insertUnits(units, true, 2);
}

void ViewMaterialEdit::slot_childEditChange(CBasePropertyUnit& unit)
{
    // The edited field is known only through sender(), so a direct call of this slot does nothing.
    const auto* control = qobject_cast<const CMyAdaptiveWidget*>(sender());
    if (!control)
        return;
    const QString name = control->field().cItemName;
    unit.setOrigin(CBasePropertyUnit::kFormOrigin);
    m_record.setProperty(name, unit);
    const CBasePropertyUnit classification = currentUnit(QStringLiteral("partclassid_name"));
    if (name != QLatin1String("partclassid_name") || classification.isEmpty())
        return;
    {
        const OverlayCover cover(*DlgLoading_Gen::getInstance(), this);
        // Only a new material is coded again for the chosen class; one on the server keeps its
        // code. The custom attributes depend on the class in both cases and are asked for below.
        if (!m_record.isModified())
            requestAutoCode(classification);
        // Connected after requestAutoCode has finished with the same m_https, so that its reply is
        // not taken for the attribute list, and before the request starts, so that the result
        // cannot be missed.
        connect(m_https.get(), &CFuncQHttps::sig_RequesResult, this, &ViewMaterialEdit::slot_GetMatDefItem);
        m_https->getAsync(server_call::url(QStringLiteral("/psdm-be/inter/getDefineListByClassifyId?classifyId="))
                          + server_call::encoded(classification.subValue(QStringLiteral("id"))));
        m_replyStep.await();
    }
    fillForm(m_record, false);
}

void ViewMaterialEdit::slot_GetMatDefItem(int status, QString reply)
{
    // An unusable reply leaves the rows as visible or hidden as they were.
    if (m_replyStep.take(this,
                         {*m_processer, &CFuncHttpsDataProcesser::analyzeDefineList, m_processer->defineListCode,
                          m_processer->defineListMessage},
                         status, reply)
        == reply_check::Verdict::Usable)
        showCustomRows(m_processer->defineList);
}

void ViewMaterialEdit::showCustomRows(const QStringList& names)
{
    // The server's group of custom attributes goes by this name in every language.
    auto* group = findChild<QWidget*>(QStringLiteral("自定义项"));
    if (!group)
        return;
    // The group, row and control are found by the object names that buildGroup and buildFieldRow
    // give them, so a renaming there must be repeated here. An empty `names` hides all rows of the
    // group.
    for (QWidget* row : group->findChildren<QWidget*>(QStringLiteral("mBack"))) {
        const auto* control = row->findChild<CMyAdaptiveWidget*>(QStringLiteral("mValue"));
        row->setVisible(control && names.contains(control->field().cItemName));
    }
}

void ViewMaterialEdit::slot_childEditclicked(QString)
{
    // pickReference reads sender(), which still names the clicked control because it is called
    // directly from this slot.
    pickReference(DlgRefChoose::kMaterialService);
}

void ViewMaterialEdit::slot_clickCancel()
{
}
