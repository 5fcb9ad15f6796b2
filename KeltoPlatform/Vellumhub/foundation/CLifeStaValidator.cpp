/*
 * Each check sends one blocking request for the permissions of the templates involved and looks
 * the states up in the nested map that comes back. Returning normally is the only sign of consent;
 * a refusal, a failed query and an unreadable reply all throw, so an action is not let through
 * when the server cannot be asked. The object type only selects the key sent to the server, after
 * which single checks share validateSingle and batches share validateItems.
 */
#include "foundation/CLifeStaValidator.h"

#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "serverapi/CFuncHttpsDataProcesser.h"

#include <QJsonObject>

#include <glog/logging.h>

namespace {

constexpr int kTimeoutMs = 120000;
// The position is the action code, so 2 means "Editable". Reordering changes what callers ask for,
// and the spelling must equal the server's because allows compares whole names.
const char* const kActionNames[] = {"Published", "Reusable", "Editable", "Revisable", "Transition", "Deletable"};

} // namespace

CLifeStaValidator::CLifeStaValidateException::CLifeStaValidateException(const QString& message)
    : m_format(CLifeStaValidator::tr("Validate failed :") + QStringLiteral("%1")), m_message(message)
{
}

// The reason follows the prefix without a space, as in "Validate failed :Current LifeStatus Query
// Error".
QString CLifeStaValidator::CLifeStaValidateException::getMsg() const
{
    return m_format.arg(m_message, 0, QLatin1Char(' '));
}

// The texts are translated once, here; a validator that already exists does not follow a later
// change of language.
CLifeStaValidator::CLifeStaValidator()
    : notSupportText(tr("Current LifeStatus not support Current action")),
      queryErrorText(tr("Current LifeStatus Query Error")),
      analyzeErrorText(tr("Current LifeStatus Analyze Error!"))
{
}

// Codes outside 0 to 5 give "null", which is then looked up in the permissions like any other
// name.
QString CLifeStaValidator::actionName(int action)
{
    const int known = static_cast<int>(std::size(kActionNames));
    return action >= 0 && action < known ? QLatin1String(kActionNames[action]) : QStringLiteral("null");
}

void CLifeStaValidator::validate(int objectType, int action, const QString& stateId, const QString& templateId)
{
    switch (objectType) {
    case Object_Material:
        return validateMat(action, stateId, templateId);
    case Object_Document:
        return validateDoc(action, stateId, templateId);
    case Object_Type2:
        return validateType2(action, stateId, templateId);
    case Object_Type3:
        return validateType3(action, stateId, templateId);
    default:
        // An object the server keeps no lifecycle for cannot be vouched for.
        throw CLifeStaValidateException(notSupportText);
    }
}

void CLifeStaValidator::validateDoc(int action, const QString& stateId, const QString& templateId)
{
    validateSingle(QStringLiteral("doc"), action, stateId, templateId);
}

void CLifeStaValidator::validateMat(int action, const QString& stateId, const QString& templateId)
{
    validateSingle(QStringLiteral("devpart"), action, stateId, templateId);
}

// Refuses without asking the server. As validate calls it virtually, a derived class can put a
// real check in its place.
void CLifeStaValidator::validateType2(int, const QString&, const QString&)
{
    throw CLifeStaValidateException(notSupportText);
}

void CLifeStaValidator::validateType3(int, const QString&, const QString&)
{
    throw CLifeStaValidateException(notSupportText);
}

void CLifeStaValidator::validateBatch(int objectType, int action, const QList<LifeStaCheckItem>& items)
{
    switch (objectType) {
    case Object_Material:
        return validateMatBatch(action, items);
    case Object_Document:
        return validateItems(QStringLiteral("doc"), action, items);
    // Types 2 and 3 end here as well: a batch does not go through the virtual single checks, so
    // overriding those does not enable batches.
    default:
        throw CLifeStaValidateException(notSupportText);
    }
}

void CLifeStaValidator::validateMatBatch(int action, const QList<LifeStaCheckItem>& items)
{
    validateItems(QStringLiteral("devpart"), action, items);
}

void CLifeStaValidator::validateSingle(const QString& key, int action, const QString& stateId,
                                       const QString& templateId)
{
    const Permissions permissions = queryPermissions(key, templateId);
    if (!allows(permissions, templateId, stateId, actionName(action)))
        throw CLifeStaValidateException(notSupportText);
}

void CLifeStaValidator::validateItems(const QString& key, int action, const QList<LifeStaCheckItem>& items)
{
    // Each template is asked for once, in order of first appearance: items with templates A, B, A
    // send "A,B". An empty item list still sends a query, with empty ids, and can throw if that
    // fails.
    QStringList templateIds;
    for (const LifeStaCheckItem& item : items) {
        if (!templateIds.contains(item.templateId))
            templateIds << item.templateId;
    }
    const Permissions permissions = queryPermissions(key, templateIds.join(QLatin1Char(',')));
    QStringList failures;
    // Goes through all items before throwing, so the user sees every refused object at once.
    for (const LifeStaCheckItem& item : items) {
        if (!allows(permissions, item.templateId, item.stateId, actionName(action)))
            failures << item.label + QLatin1Char(':') + notSupportText;
    }
    if (!failures.isEmpty())
        throw CLifeBatchStaValidateException(failures);
}

CLifeStaValidator::Permissions CLifeStaValidator::queryPermissions(const QString& key, const QString& templateIds)
{
    CFuncQHttps transport(nullptr);
    CFuncHttpsDataProcesser processer;
    QString reply;
    const int status = transport.postJsonSync(
        SessionStore::instance()->getServerUrl() + QStringLiteral("/base-be/inter/getLcTemplatesStAuthByUseIds"),
        QJsonObject{{"key", key}, {"useIds", templateIds}}, kTimeoutMs, reply);
    // Anything but 200 counts as failure, including the transport's 999 for a timeout and its
    // network error numbers.
    if (status != 200) {
        LOG(INFO) << "lifecycle query failed with " << status << ": " << reply.toStdString();
        throw CLifeStaValidateException(queryErrorText);
    }
    if (!processer.analyzeLcTemplatesStAuth(reply)) {
        LOG(INFO) << "lifecycle reply unreadable: " << reply.toStdString();
        throw CLifeStaValidateException(analyzeErrorText);
    }
    // This code comes from inside the JSON and can report a refusal although the HTTP status was
    // 200. The server's own message is passed on as the reason.
    if (processer.lcTemplatesStAuthCode != 200) {
        LOG(INFO) << "lifecycle query refused: " << reply.toStdString();
        throw CLifeStaValidateException(processer.lcTemplatesStAuthMessage);
    }
    return processer.lcTemplatesStAuth;
}

bool CLifeStaValidator::allows(const Permissions& permissions, const QString& templateId, const QString& stateId,
                               const QString& action)
{
    // A template or state missing from the reply yields an empty list, so whatever the server did
    // not mention is refused.
    return permissions.value(templateId).value(stateId).contains(action);
}
