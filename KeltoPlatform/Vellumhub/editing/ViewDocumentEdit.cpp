// ViewDocumentEdit: the form, loading the document and its class's defaults.
#include "editing/ViewDocumentEdit.h"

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

namespace {

constexpr int kViewDocumentEditSkinId = 15;

} // namespace

ViewDocumentEdit::ViewDocumentEdit(bool loadRefs, QWidget* parent)
    : ViewPropertyForm(parent)
    , loadRefs(loadRefs)
    , m_https(std::make_unique<CFuncQHttps>(nullptr))
    , m_replyStep(*m_https, this, *DlgLoading_Gen::getInstance())
    , m_processer(std::make_unique<CFuncHttpsDataProcesser>())
{
    // Queued, so that loading starts from the event loop after the code that emitted the signal
    // has returned, not inside it.
    connect(this, &ViewDocumentEdit::signal_FirstShow, this, &ViewDocumentEdit::slot_FirstShow, Qt::QueuedConnection);
    SessionStore::loadQss(this, getSkinQssPath(kViewDocumentEditSkinId));
}

ViewDocumentEdit::~ViewDocumentEdit() = default;

QString ViewDocumentEdit::current(const QString& name) const
{
    return document.group(1).value(name).getValue();
}

void ViewDocumentEdit::buildDocumentForm()
{
    QMap<QString, QVector<JsonRes>> groups;
    QStringList groupKeys;
    SessionStore::instance()->getDocForm(groups, groupKeys);
    // The workflow state is the server's own; it is never edited here.
    const QString basics = QStringLiteral("基础信息");
    if (groups.contains(basics)) {
        QVector<JsonRes>& fields = groups[basics];
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i).cItemName == QLatin1String("wfstate")) {
                // Removing shifts the later fields down by one, so the loop stops here; only the
                // first match is dropped.
                fields.remove(i);
                break;
            }
        }
    }
    buildForm(SessionStore::instance()->getDocFormColumns(), groupKeys, groups);
}

void ViewDocumentEdit::slot_FirstShow()
{
    // Loading happens once. Showing the view again, for instance by switching tabs, must not
    // reload over the user's edits.
    disconnect(this, &ViewDocumentEdit::signal_FirstShow, this, &ViewDocumentEdit::slot_FirstShow);
    loadUnderOverlay();
    // Both paths end with signal_FirstShowEnded, because DlgSingleMatAndDocEdit may be blocked in
    // an event loop until it comes. m_unusable or `loaded` is set before the emit, since the
    // waiting code asks isLoaded() right afterwards.
    if (!m_unusable.isEmpty()) {
        emit signal_NeedClose();
        emit signal_FirstShowEnded();
        return;
    }
    loaded = true;
    emit signal_FirstShowEnded();
}

void ViewDocumentEdit::loadUnderOverlay()
{
    const OverlayCover cover(*DlgLoading_Gen::getInstance(), this);
    buildDocumentForm();
    if (loadRefs)
        loadReferenceRows();
    // Shows the values given through setEnum while the server is being asked. The lookup then
    // changes `document`, hence the second fill.
    fillForm(document, false);
    const bool found = loadDocument();
    fillForm(document, false);
    if (!found) {
        m_unusable = tr("The document could not be read from the server, so it cannot be saved here.");
    } else if (!document.isModified()) {
        // A new document that already has a class needs that class's lifecycle defaults.
        // changeClassify does not wait for them, so the fill after it shows the state so far and
        // slot_GetDocClassifyData fills the form again when the reply arrives.
        const CBasePropertyUnit classification = document.group(1).value(QStringLiteral("doc_classfiy_id_name"));
        if (!classification.isEmpty() && !classification.subValue(QStringLiteral("id")).isEmpty()) {
            changeClassify(classification.subValue(QStringLiteral("id")));
            fillForm(document, false);
        }
    } else {
        // A document on the server is never edited without its lock, even
        // when the server gave no id or version to lock it by.
        m_holdsLock = lock(current(QStringLiteral("id")), current(QStringLiteral("pubts")), true);
        if (!m_holdsLock)
            m_unusable = tr("The document is not locked for you, so it cannot be saved here.");
    }
    if (m_unusable.isEmpty())
        fillForm(document, false);
}

void ViewDocumentEdit::loadReferenceRows()
{
    CFuncCommon::RefData rows;
    // A failure here does not end the first show: the reference values stay unmatched and loading
    // goes on.
    if (CFuncCommon::instance()->loadRefData(server_call::url(QStringLiteral("/gds-be/pub/ref/getRefMeta?refCode=")),
                                             server_call::url(QStringLiteral("/gds-be/inter/getRefData")),
                                             SessionStore::instance()->getDocAttrMap(), collectFields(), rows))
        CFuncCommon::matchRefValues(rows, document);
}

bool ViewDocumentEdit::loadDocument()
{
    const QString code = current(QStringLiteral("code"));
    const QString revision = current(QStringLiteral("revision"));
    // Without both a code and a revision there is nothing to look up, so code "D1" with an empty
    // revision is treated as a new document and only gets defaults.
    if (!code.isEmpty() && !revision.isEmpty()) {
        const DetailResult found = queryDocument(code, revision);
        // Must not fall through to the defaults: a document that may exist would then be handled
        // as new and edited without a lock.
        if (found == DetailResult::Failed)
            return false;
        if (found == DetailResult::Found)
            return true;
    }
    // The result is true even when the defaults could not be read; the form then opens without
    // them.
    requestDefaultData();
    return true;
}

QString ViewDocumentEdit::detailUrl(const QString& code, const QString& revision)
{
    // Both values are encoded so that a character such as "&" in a code cannot start another
    // parameter. The revision is sent as docVer.
    return server_call::url(QStringLiteral("/gds-be/inter/getDocDetailByCode?docCode=")) + server_call::encoded(code)
        + QStringLiteral("&docVer=") + server_call::encoded(revision) + QStringLiteral("&file=1");
}

ViewDocumentEdit::DetailResult ViewDocumentEdit::queryDocument(const QString& code, const QString& revision)
{
    if (m_replyStep.get(detailUrl(code, revision),
                        {*m_processer, &CFuncHttpsDataProcesser::analyzeDocDetail, m_processer->docDetailCode,
                         m_processer->docDetailMessage})
        != reply_check::Verdict::Usable)
        return DetailResult::Failed;
    if (m_processer->docDetail.isEmpty())
        return DetailResult::NotOnServer;
    PropertyUnitMap units;
    CFuncHttpsDataProcesser::fillUnitsFromJson(collectFields(), m_processer->docDetail, units);
    // Set only for a document the server returned. loadUnderOverlay tells it from a new one
    // through isModified() and then takes the lock.
    document.setFlags(CBasePropertyEnum::FlagOnServer);
    // The reply is collected in a record of its own and merged, because `document` already holds
    // the values given through setEnum.
    CBasePropertyEnum found;
    found.insertUnits(units, false);
    document.merge(found, MergeOptions{true, false, false});
    for (const DocFileMap& file : m_processer->docDetailFiles)
        document.addFile(file);
    return DetailResult::Found;
}

void ViewDocumentEdit::requestDefaultData()
{
    if (m_replyStep.get(server_call::url(QStringLiteral("/gds-be/inter/getDocInitData")),
                        {*m_processer, &CFuncHttpsDataProcesser::analyzeDocInitData, m_processer->docInitDataCode,
                         m_processer->docInitDataMessage})
        != reply_check::Verdict::Usable)
        return;
    PropertyUnitMap units;
    CFuncHttpsDataProcesser::fillUnitsFromJson(collectFields(), m_processer->docInitData, units);
    // Defaults go into group 2, which the form shows only where group 1 is empty, so they do not
    // hide a value the document came with.
    document.insertUnits(units, true, 2);
}

void ViewDocumentEdit::changeClassify(const QString& classId)
{
    // Connected before the request is sent so that the reply cannot be missed.
    connect(m_https.get(), &CFuncQHttps::sig_RequesResult, this, &ViewDocumentEdit::slot_GetDocClassifyData);
    m_https->getAsync(server_call::url(QStringLiteral("/gds-be/inter/changeClassify?classifyId="))
                      + server_call::encoded(classId));
    m_replyStep.cover();
}

// An unusable reply leaves `document` as it was. Otherwise the defaults join group 2, and the form
// is refilled here because nothing waits for this reply.
void ViewDocumentEdit::slot_GetDocClassifyData(int status, QString reply)
{
    if (m_replyStep.take(this,
                         {*m_processer, &CFuncHttpsDataProcesser::analyzeClassifyChange,
                          m_processer->classifyChangeCode, m_processer->classifyChangeMessage},
                         status, reply)
        != reply_check::Verdict::Usable)
        return;
    PropertyUnitMap units;
    CFuncHttpsDataProcesser::fillUnitsFromJson(collectFields(), m_processer->classifyChange, units);
    document.insertUnits(units, true, 2);
    fillForm(document, false);
}

void ViewDocumentEdit::slot_childEditChange(CBasePropertyUnit& unit)
{
    const auto* control = qobject_cast<const CMyAdaptiveWidget*>(sender());
    if (!control)
        return;
    const QString name = control->field().cItemName;
    unit.setOrigin(CBasePropertyUnit::kFormOrigin);
    document.setProperty(name, unit);
    // Storing the edit in group 2 as well marks it as a changed value, which makes the dialog's OK
    // submit the document.
    document.setProperty(name, unit, 2);
    // Only a new document takes the lifecycle defaults of a newly chosen class; one already on the
    // server keeps its own.
    if (name != QLatin1String("doc_classfiy_id_name") || document.isModified())
        return;
    const CBasePropertyUnit classification = document.group(1).value(name);
    // Picking a class whose unit carries the sub-value id "12" requests the defaults of class 12.
    // Clearing the field sends nothing, and defaults already in group 2 stay there.
    if (!classification.isEmpty() && !classification.subValue(QStringLiteral("id")).isEmpty())
        changeClassify(classification.subValue(QStringLiteral("id")));
}

void ViewDocumentEdit::slot_childEditclicked(QString)
{
    // The clicked text is not used; the constant directs the choice to the document service.
    pickReference(DlgRefChoose::kDocumentService);
}
