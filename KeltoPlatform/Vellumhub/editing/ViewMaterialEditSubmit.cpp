// ViewMaterialEdit: the lock, the checks against the server and the submission.
#include "editing/ViewMaterialEdit.h"

#include "foundation/CBizMatValidator.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/CLifeStaValidator.h"
#include "foundation/SessionStore.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/ReplyCheck.h"
#include "serverapi/ServerCall.h"
#include "serverapi/WaitOverlay.h"
#include "widgets/DlgErrorTipTable.h"
#include "widgets/DlgLoading_Gen.h"

#include <QJsonObject>

namespace {

// First argument of CLifeStaValidator::validate in checkLifeState; the document view passes 1 in
// that place.
constexpr int kMaterialObject = 0;

// The id a lifecycle unit names: its sub-value `subName` for a reference
// value, else the value itself.
QString lifecycleId(const CBasePropertyEnum& record, const QString& name, const QString& subName)
{
    const CBasePropertyUnit unit = record.group(1).value(name);
    return unit.hasAliases() ? unit.subValue(subName) : unit.getValue();
}

} // namespace

// Serves taking and releasing alike, so a release is also refused without a lockCode or with a
// parsed code of -1. An empty id or pubts stops it before a request is made. Success stores the
// lock fields in m_record but does not refresh the form, so a caller that wants them shown must
// call fillForm.
bool ViewMaterialEdit::lock(const QString& id, const QString& pubts, bool lock)
{
    if (id.isEmpty()) {
        showNotice(tr("Material oid is empty!Get Lock fail!"));
        return false;
    }
    if (pubts.isEmpty()) {
        showNotice(tr("Material pubts is empty!Get Lock fail!"));
        return false;
    }
    QJsonObject item{{QStringLiteral("id"), id}, {QStringLiteral("lock"), lock}, {QStringLiteral("pubts"), pubts}};
    if (m_replyStep.postJson(server_call::url(QStringLiteral("/psdm-be/inter/aptMatsBizLock")),
                             QJsonObject{{QStringLiteral("data"), QJsonArray{item}}},
                             {*m_processer, &CFuncHttpsDataProcesser::analyzeMatsBizLock, m_processer->matsBizLockCode,
                              m_processer->matsBizLockMessage})
        != reply_check::Verdict::Usable)
        return false;
    // A reply that does not say whether the lock was granted grants nothing.
    if (!m_processer->matsBizLock.contains(QStringLiteral("lockCode")) || m_processer->matsLockCode == -1) {
        showNotice(tr("Mat get Lock Fail:") + m_processer->matsBizLockMessage);
        return false;
    }
    copyLockState(m_processer->matsBizLock, materialLockNames(), m_record);
    return true;
}

// Copies only the lock fields and pubts from the detail reply, so values the user has edited stay
// untouched. True means that the material could be asked for, not that the reply was usable; after
// a failed read the old lock fields remain.
bool ViewMaterialEdit::refreshLockInfo()
{
    const QString code = current(QStringLiteral("code"));
    const QString revision = current(QStringLiteral("revision"));
    if (code.isEmpty() || revision.isEmpty())
        return false;
    if (m_replyStep.get(detailUrl(code, revision),
                        {*m_processer, &CFuncHttpsDataProcesser::analyzeMatDetail, m_processer->matDetailCode,
                         m_processer->matDetailMessage})
        == reply_check::Verdict::Usable)
        copyLockState(m_processer->matDetail, materialLockNames(), m_record);
    return true;
}

void ViewMaterialEdit::unlockOnClose()
{
    // Only a lock this view took is released: releasing one that was
    // refused would at best be refused in turn.
    if (!m_holdsLock)
        return;
    // One overlay spans both requests. The refresh comes first because the release sends pubts,
    // and the server's may have changed since the lock was taken. Its result is ignored: the
    // release is tried with whatever pubts the record holds, and m_holdsLock stays set if that is
    // refused.
    const OverlayCover cover(*DlgLoading_Gen::getInstance(), this);
    refreshLockInfo();
    if (lock(current(QStringLiteral("id")), current(QStringLiteral("pubts")), false))
        m_holdsLock = false;
}

bool ViewMaterialEdit::checkLifeState(int action, const CBasePropertyEnum& record)
{
    // Both ids come from group 1. For a state held as a reference under `lifecyclestate_name`, the
    // id is its sub-value `lifecyclestate`, not the value of the unit itself. The validator
    // expects the state before the template, the reverse of the order in which they are read here.
    const QString templateId = lifecycleId(record, QStringLiteral("lifecycletempid"), QStringLiteral("lifecycletempid"));
    const QString stateId = lifecycleId(record, QStringLiteral("lifecyclestate_name"), QStringLiteral("lifecyclestate"));
    if (templateId.isEmpty() || stateId.isEmpty()) {
        showNotice(tr("life cycle temp id or life cycle state id is null!"));
        return false;
    }
    try {
        // A refusal arrives as an exception carrying the text to show; a normal return means the
        // action is allowed.
        CLifeStaValidator validator;
        validator.validate(kMaterialObject, action, stateId, templateId);
    } catch (const CLifeStaValidator::CLifeStaValidateException& refusal) {
        showNotice(refusal.getMsg());
        return false;
    }
    return true;
}

// True makes slot_clickOK ask the user before it submits. A new material, or one without code or
// revision, has nothing to be compared with and gives false without a request.
bool ViewMaterialEdit::compareWithServer(const CBasePropertyEnum& record, ChangeList& changes)
{
    const QString code = current(QStringLiteral("code"));
    const QString revision = current(QStringLiteral("revision"));
    if (!m_record.isModified() || code.isEmpty() || revision.isEmpty())
        return false;
    const reply_check::Verdict verdict = m_replyStep.get(detailUrl(code, revision),
                                                         {*m_processer, &CFuncHttpsDataProcesser::analyzeMatDetail,
                                                          m_processer->matDetailCode, m_processer->matDetailMessage});
    // Emptied before the verdict is looked at, because an unread server version returns true and
    // changedOnServer can return without touching the list. Old entries would otherwise appear in
    // the confirmation.
    changes.clear();
    // Unread, the server's state is unknown: the user is still asked.
    if (verdict != reply_check::Verdict::Usable)
        return true;
    return changedOnServer(m_processer->matDetail, record, changes);
}

void ViewMaterialEdit::slot_clickOK()
{
    if (!m_unusable.isEmpty()) {
        showNotice(m_unusable);
        return;
    }
    // The merge works on a copy, so cancelling the confirmation leaves m_record without the merged
    // values.
    CBasePropertyEnum record = m_record;
    record.mergeGroup2(MergeOptions{true, true, true});
    ChangeList changes;
    if (compareWithServer(record, changes)) {
        // A changed lifecycle state cannot be confirmed away, so it is tested before the dialog.
        // When the server could not be read the list is empty: this test passes and the user is
        // asked with no lines in the table.
        if (changesField(changes, QStringLiteral("lifecyclestate_name"))) {
            showNotice(tr("The material lifecycle state are inconsistent of cad and web"));
            return;
        }
        DlgErrorTipTable confirmation;
        confirmation.setTitle(tr("Those value in cloud was changed,whould you continue to upload?"));
        confirmation.setErrorList(changeLines(changes));
        if (confirmation.exec() != QDialog::Accepted)
            return;
    }
    submit(record);
}

bool ViewMaterialEdit::buildMaterialJson(const CBasePropertyEnum& record, QJsonArray& objects) const
{
    // submissionRow leaves out empty sub-values of references, so an unset one shows up in the
    // tests below as a missing key.
    QJsonObject object = submissionRow(record);
    // The lifecycle id is held as `lctId` in the record but also sent as `lct_id`; it replaces an
    // `lct_id` the row may already have.
    if (record.group(1).contains(QStringLiteral("lctId")))
        object.insert(QStringLiteral("lct_id"), record.group(1).value(QStringLiteral("lctId")).getValue());
    if (record.flagBit0() && !object.contains(QStringLiteral("partclassid")))
        return false;
    // Only a material on the server must carry code, revision and id. A new one passes without
    // them, and `objects` is left alone on each refusal.
    const bool complete = object.contains(QStringLiteral("code")) && object.contains(QStringLiteral("revision"))
        && object.contains(QStringLiteral("id"));
    if (record.isModified() && !complete)
        return false;
    objects.append(object);
    return true;
}

void ViewMaterialEdit::submit(const CBasePropertyEnum& record)
{
    QMap<QString, QVector<JsonRes>> groups;
    QStringList groupKeys;
    SessionStore::instance()->getMatForm(groups, groupKeys);
    // Keeps pointers to the record, the keys and the groups, so these must live at least until
    // passesSubmitChecks returns.
    CBizMatValidator validator(&record, &groupKeys, &groups);
    if (!passesSubmitChecks(validator, record))
        return;
    QJsonArray objects;
    if (!buildMaterialJson(record, objects)) {
        showNotice(tr("Save Fail .Please Check the Matriel Classify Or Name!"));
        return;
    }
    // The route holds pointers to members of the processer class, not to one object, so a single
    // static instance serves all forms; postSubmission applies it to the processer passed in.
    static const SubmitRoute route{QStringLiteral("/psdm-be/inter/submitDevPart"),
                                   &CFuncHttpsDataProcesser::analyzeSubmitDevPartRes,
                                   &CFuncHttpsDataProcesser::submitDevPartResCode,
                                   &CFuncHttpsDataProcesser::submitDevPartResMessage,
                                   &CFuncHttpsDataProcesser::submitDevPartResSuccess,
                                   &CFuncHttpsDataProcesser::submitDevPartResFields};
    // The body is built from the merged copy, while m_record receives what the server saved.
    postSubmission(m_replyStep, *m_processer, route, submissionBody(objects, record.isModified()), m_record,
                   tr("Unknown Error"));
}
