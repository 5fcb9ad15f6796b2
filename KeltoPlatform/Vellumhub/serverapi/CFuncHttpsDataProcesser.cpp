/*
 * Sorts server replies by their envelope, reports failures to the user and the log, and builds
 * property units from flat value maps. A reply text goes through readReply, which parses it into
 * the inherited document, has checkResultCode judge that document and reduces the outcome to a
 * state; analyzers read the document only after this step. The error reports and the unit builder
 * work on their arguments alone and need no parsed reply.
 */
#include "serverapi/CFuncHttpsDataProcesser.h"

#include "foundation/CBasePropertyUnit.h"
#include "foundation/JsonRes.h"
#include "serverapi/SecretMask.h"
#include "widgets/DlgMessageBox.h"

#include <QSet>

#include <glog/logging.h>

namespace {

constexpr int successCode = 200;
constexpr int referControlType = 55;

} // namespace

CFuncHttpsDataProcesser::CFuncHttpsDataProcesser()
    : requestErrorText(tr("Request Error :"))
    , analysisErrorText(tr("Analysis  Error !"))
    , resultErrorText(tr("Result Error :"))
{
}

CFuncHttpsDataProcesser::~CFuncHttpsDataProcesser() = default;

bool CFuncHttpsDataProcesser::checkResultCode(const JsonValue& root, int& code, QString& message) const
{
    if (!root.IsObject())
        return false;
    // This form is looked for first, so a reply with both members is judged by "errorCode". A
    // nonzero one returns false, which readReply turns into Unreadable, even though `message` has
    // been filled.
    if (const JsonValue* errorCode = findMember(root, "errorCode")) {
        code = valueToText(*errorCode).toInt();
        if (code == 0)
            return true;
        const JsonValue* msg = findMember(root, "msg");
        message = msg ? valueToText(*msg) : QString();
        return false;
    }
    const JsonValue* codeMember = findMember(root, "code");
    if (!codeMember) {
        message = tr("HTTP_ERROR_MSG_RESULT");
        return false;
    }
    // The code may come as a number or as text: 200 and "200" both give 200. Any other type gives
    // 0, which counts as a refusal.
    if (codeMember->IsInt())
        code = codeMember->GetInt();
    else if (codeMember->IsString())
        code = stringValue(*codeMember).toInt();
    else
        code = 0;
    if (code == successCode)
        return true;
    if (const JsonValue* text = findMember(root, "message"))
        message = valueToText(*text);
    else if (const JsonValue* msg = findMember(root, "msg"))
        message = valueToText(*msg);
    return true;
}

CFuncHttpsDataProcesser::ReplyState CFuncHttpsDataProcesser::readReply(const QString& reply, int& code, QString& message)
{
    // The order matters: document() holds this reply only once parseText has succeeded. If parsing
    // fails, `code` and `message` keep their earlier values.
    if (!parseText(reply) || !checkResultCode(document(), code, message))
        return ReplyState::Unreadable;
    return code == successCode ? ReplyState::Accepted : ReplyState::Refused;
}

bool CFuncHttpsDataProcesser::analyzeCommonResult(const QString& reply)
{
    return readReply(reply, commonCode, commonMessage) != ReplyState::Unreadable;
}

void CFuncHttpsDataProcesser::showRequestError(int code, const QString& context) const
{
    DlgMessageBox::information(QString(), requestErrorText + context + QString::number(code));
    LOG(INFO) << code << context.toStdString();
}

void CFuncHttpsDataProcesser::showAnalysisError(const QString& reply, const QString& context) const
{
    DlgMessageBox::information(QString(), analysisErrorText + context);
    LOG(INFO) << context.toStdString() << maskSecretValues(reply).toStdString();
}

void CFuncHttpsDataProcesser::showResultError(const QString& message, const QString& reply) const
{
    DlgMessageBox::information(QString(), resultErrorText + message);
    LOG(INFO) << message.toStdString() << maskSecretValues(reply).toStdString();
}

// Two passes: reference fields first claim their own key and their companions' keys, then the
// unclaimed keys become plain units. With a reference field "owner" whose extraMap is
// {"owner_name": "name"}, the values owner=7, owner_name=Bolt and size=3 give a unit "owner" with
// sub-value name=Bolt and a plain unit "size", but none for "owner_name".
void CFuncHttpsDataProcesser::fillUnitsFromJson(const QVector<JsonRes>& fields, const QMap<QString, QString>& values,
                                                QMap<QString, CBasePropertyUnit>& units)
{
    units.clear();
    QSet<QString> consumed;
    for (const JsonRes& field : fields) {
        if (field.iControlType != referControlType || !values.contains(field.cItemName))
            continue;
        CBasePropertyUnit unit(values.value(field.cItemName));
        consumed.insert(field.cItemName);
        unit.setAliases(field.extraMap);
        for (auto entry = field.extraMap.cbegin(); entry != field.extraMap.cend(); ++entry) {
            // The extraMap key names the member in `values`, its value the sub-value to set. A
            // companion missing from `values` is set as empty text.
            unit.setSubValue(entry.value(), values.value(entry.key()));
            consumed.insert(entry.key());
        }
        units.insert(field.cItemName, unit);
    }
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
        if (!consumed.contains(entry.key()))
            units.insert(entry.key(), CBasePropertyUnit(entry.value()));
    }
}
