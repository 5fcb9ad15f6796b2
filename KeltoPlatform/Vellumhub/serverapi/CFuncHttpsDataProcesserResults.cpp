// Analyzers of the replies that end a piece of work: system parameters,
// reference metadata, lifecycle rules, login and the submission results.
#include "serverapi/CFuncHttpsDataProcesser.h"

namespace {

using JsonValue = CJsonParse::JsonValue;

// A member "has no element" when it is absent, null, an empty array or an
// empty object; any other value has one.
bool hasElement(const JsonValue* member)
{
    if (!member || member->IsNull())
        return false;
    if (member->IsArray())
        return !member->Empty();
    if (member->IsObject())
        return member->MemberCount() > 0;
    // Numbers, booleans and strings count as an element whatever they hold, so 0, false and "" all
    // give true.
    return true;
}

// Lets the result of a lookup be passed on untested: an absent member gives empty text, and so
// does a null, an object or an array, because valueToText renders scalars only.
QString textOf(const JsonValue* member)
{
    return member ? CJsonParse::valueToText(*member) : QString();
}

} // namespace

bool CFuncHttpsDataProcesser::analyzeSysConfig(const QString& text)
{
    const ReplyState state = readReply(text, sysConfigCode, sysConfigMessage);
    // A refused reply was still read, so it returns true, and the parameters of the last accepted
    // reply stay in place because clearing starts below this test.
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    sysConfig.clear();
    const JsonValue* data = findMember(document(), "data");
    if (!data || !data->IsArray())
        return false;
    for (const JsonValue& parameter : data->GetArray()) {
        const JsonValue* code = findMember(parameter, "code");
        const JsonValue* value = findMember(parameter, "cValue");
        // stringValue accepts JSON strings only: a cValue sent as the number 5 is stored as empty
        // text, not as "5".
        if (code && value)
            sysConfig.insert(stringValue(*code), stringValue(*value));
    }
    return true;
}

bool CFuncHttpsDataProcesser::analyzeRefMeta(const QString& text)
{
    const ReplyState state = readReply(text, refMetaCode, refMetaMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    // Both results are reset before the type is looked for, so the failing return below leaves no
    // kind or columns of an earlier reference.
    refMetaKind = 0;
    refMetaColumns.clear();
    QString type;
    if (!textAtPath({QStringLiteral("data"), QStringLiteral("refEntity")}, QStringLiteral("cTpltype"), type))
        return false;
    if (type.compare(QLatin1String("tree"), Qt::CaseInsensitive) == 0)
        refMetaKind = controlTypeCode(QStringLiteral("treerefer"));
    // A tree reference stops here with code 56 and no columns, an unknown type with code 0; both
    // count as read. Only a table goes on to its columns and gets 57.
    if (type.compare(QLatin1String("table"), Qt::CaseInsensitive) != 0)
        return true;
    refMetaKind = controlTypeCode(QStringLiteral("listrefer"));
    // The column container is one whose cName contains "table" in any letter case. Without such a
    // container that holds controls the reply fails, though refMetaKind is already set.
    return readColumnsAtPath(QStringLiteral("cName"), QStringLiteral("table"),
                             {QStringLiteral("data"), QStringLiteral("gridMeta"), QStringLiteral("viewApplication"),
                              QStringLiteral("view"), QStringLiteral("containers")},
                             refMetaColumns);
}

bool CFuncHttpsDataProcesser::analyzeLcTemplatesStAuth(const QString& text)
{
    // The rules are read whatever the code: the validator tests it afterwards.
    if (readReply(text, lcTemplatesStAuthCode, lcTemplatesStAuthMessage) == ReplyState::Unreadable)
        return false;
    lcTemplatesStAuth.clear();
    const JsonValue* data = findMember(document(), "data");
    // A reply without rules is valid and leaves the map empty, while a "data" of another type than
    // an object fails.
    if (!data || data->IsNull())
        return true;
    if (!data->IsObject())
        return false;
    for (const auto& lifecycle : data->GetObject()) {
        if (!lifecycle.value.IsObject())
            continue;
        QMap<QString, QStringList> states;
        // Every part counts, an empty one too: the names are compared exactly.
        for (const auto& stateActions : lifecycle.value.GetObject()) {
            // The text "edit,,view" gives the three names "edit", "" and "view"; an empty or null
            // value gives a list with one empty name, not an empty list.
            states.insert(valueToText(stateActions.name),
                          valueToText(stateActions.value).split(QLatin1Char(','), Qt::KeepEmptyParts));
        }
        if (!states.isEmpty())
            lcTemplatesStAuth.insert(valueToText(lifecycle.name), states);
    }
    return true;
}

bool CFuncHttpsDataProcesser::analyzeLoginRes(const QString& text)
{
    const ReplyState state = readReply(text, loginResCode, loginResMessage);
    if (state == ReplyState::Unreadable)
        return false;
    const JsonValue& root = document();
    if (state == ReplyState::Refused) {
        // The server's own words and what it says in "data", e.g. why the
        // password was refused; built from this reply alone, so that reading
        // it again gives the same message.
        const JsonValue* message = findMember(root, "message");
        // "msg" is consulted only when "message" is absent; a "message" that is null still wins
        // and adds empty text.
        if (!message)
            message = findMember(root, "msg");
        // The message "Denied" with the data "2 tries left" gives "Denied:2 tries left"; a data
        // object adds nothing after the colon, since valueToText has no text for it.
        loginResMessage = textOf(message) + QLatin1Char(':') + textOf(findMember(root, "data"));
        return true;
    }
    loginResMessage = textOf(findMember(root, "message"));
    // A member the reply lacks gives empty text, so the field is blanked instead of keeping the
    // value of an earlier login.
    loginResAccessToken = textOf(memberAt(root, {"data", "Kog", "data", "access_token"}));
    loginResWbat = textOf(memberAt(root, {"data", "wbat"}));
    const JsonValue* tenantId = memberAt(root, {"data", "tenant", "tenantId"});
    // The tenant id counts only as a JSON string: a number gives empty text here, while the user
    // id below may be a number.
    loginResTenantId = tenantId ? stringValue(*tenantId) : QString();
    loginResUserId = textOf(memberAt(root, {"data", "userInfo", "userDetail", "userId"}));
    return true;
}

// Picks the entry a submission reply describes: "add" when it has an element, else "update", else
// the fallback name if the caller gave one. mapAtPath reads the first element of a list, so of two
// added entries only the first reaches the fields.
bool CFuncHttpsDataProcesser::readSubmittedEntry(const char* fallback, TextMap& fields) const
{
    QStringList path{QStringLiteral("data")};
    if (hasElement(memberAt(document(), {"data", "add"})))
        path.append(QStringLiteral("add"));
    else if (hasElement(memberAt(document(), {"data", "update"})))
        path.append(QStringLiteral("update"));
    else if (fallback)
        path.append(QLatin1String(fallback));
    else
        return false;
    return mapAtPath(path, fields);
}

bool CFuncHttpsDataProcesser::analyzeSubmitDocsRes(const QString& text)
{
    const ReplyState state = readReply(text, submitDocsResCode, submitDocsResMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    submitDocsResSuccess = false;
    submitDocsResFields.clear();
    const JsonValue* success = findMember(document(), "success");
    if (!success)
        return false;
    // Comparing the text form accepts both the number 1 and the string "1"; the literal true
    // becomes "true" and does not count.
    submitDocsResSuccess = valueToText(*success) == QLatin1String("1");
    if (!readSubmittedEntry(nullptr, submitDocsResFields))
        return false;
    if (!submitDocsResSuccess && submitDocsResFields.contains(QStringLiteral("__message")))
        submitDocsResMessage = submitDocsResFields.value(QStringLiteral("__message"));
    return true;
}

bool CFuncHttpsDataProcesser::analyzeSubmitEBomRes(const QString& text)
{
    const ReplyState state = readReply(text, submitEBomResCode, submitEBomResMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    submitEBomResFailed.clear();
    // An absent "failed" is a success; one of another type than a list, or
    // a "data" that holds no object, says nothing about the lines.
    const JsonValue* data = findMember(document(), "data");
    if (isPresent(data) && !data->IsObject())
        return false;
    const JsonValue* failed = data ? findMember(*data, "failed") : nullptr;
    if (isPresent(failed) && !failed->IsArray())
        return false;
    // hasElement gives true only for a non-null pointer, which is what makes the dereference of
    // the list below valid.
    submitEBomResSuccess = !hasElement(failed);
    if (!submitEBomResSuccess)
        submitEBomResFailed = failureEntries(*failed);
    return true;
}

bool CFuncHttpsDataProcesser::analyzeSubmitDocFilesRes(const QString& text)
{
    // Reset ahead of readReply, so that a refused or unreadable reply also leaves the flag false.
    submitDocFilesResSuccess = false;
    const ReplyState state = readReply(text, submitDocFilesResCode, submitDocFilesResMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    // Only a reply that lists its failures, and lists none, is a success.
    const JsonValue* failed = findMember(document(), "failed");
    submitDocFilesResSuccess = failed && !hasElement(failed);
    return true;
}

bool CFuncHttpsDataProcesser::analyzeRelateM2DRes(const QString& text)
{
    relateM2DResSuccess = false;
    const ReplyState state = readReply(text, relateM2DResCode, relateM2DResMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    QString failedCount;
    if (!textAtPath({QStringLiteral("data"), QStringLiteral("success")}, QStringLiteral("failedCount"), failedCount))
        return false;
    // Both 0 and "0" pass, since textAtPath gives the text form; 0.0 would become "0.00" and count
    // as a failure.
    relateM2DResSuccess = failedCount == QLatin1String("0");
    return true;
}

bool CFuncHttpsDataProcesser::analyzeSubmitDevPartRes(const QString& text)
{
    const ReplyState state = readReply(text, submitDevPartResCode, submitDevPartResMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    submitDevPartResSuccess = false;
    submitDevPartResFields.clear();
    const JsonValue* successCount = memberAt(document(), {"data", "successCount"});
    if (!successCount)
        return false;
    // The count has to be exactly one: 1 and "1" are a success, 0 and 2 are not.
    submitDevPartResSuccess = valueToText(*successCount) == QLatin1String("1");
    // When neither "add" nor "update" has an element, "listMessage" is read instead, and its
    // "reason" can then become the message below.
    if (!readSubmittedEntry("listMessage", submitDevPartResFields))
        return false;
    if (!submitDevPartResSuccess && submitDevPartResFields.contains(QStringLiteral("reason")))
        submitDevPartResMessage = submitDevPartResFields.value(QStringLiteral("reason"));
    return true;
}
