// Analyzers of the tenant's configuration, the user's permissions, the
// tenant list, business locks and the replies that describe one object.
#include "serverapi/CFuncHttpsDataProcesser.h"

bool CFuncHttpsDataProcesser::analyzeAttrMaps(const QString& text)
{
    const ReplyState state = readReply(text, attrMapsCode, attrMapsMessage);
    // A refusal returns true because the reply was understood; the caller learns of it from the
    // slot's code. The maps of the last accepted reply stay in place then, since clearing comes
    // after this exit.
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    attrMaps.clear();
    return readAttrMaps(attrMaps);
}

bool CFuncHttpsDataProcesser::analyzeFileServerConfig(const QString& text)
{
    const ReplyState state = readReply(text, fileServerConfigCode, fileServerConfigMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    // A reply without the configuration leaves none: an earlier tenant's
    // must not be taken for this one's.
    fileServerConfig.clear();
    return textAtPath({QStringLiteral("data")}, QStringLiteral("rpath"), fileServerConfig);
}

// Flattens an array of objects, keyed by service name, into one map of service to button texts.
// For example, [{"doc": {"authed": true, "permissionButtons": ["add", "edit"]}}] gives doc = [add,
// edit], while "authed": "true" would leave "doc" out.
bool CFuncHttpsDataProcesser::analyzeFunctionPermissions(const QString& text)
{
    // The permissions are read whatever the code: the caller tests it afterwards.
    if (readReply(text, functionPermissionsCode, functionPermissionsMessage) == ReplyState::Unreadable)
        return false;
    // Emptied before the shape check, so a readable reply without a "data" array leaves no
    // permissions from an earlier one.
    functionPermissions.clear();
    const JsonValue* data = findMember(document(), "data");
    if (!data || !data->IsArray())
        return false;
    for (const JsonValue& services : data->GetArray()) {
        if (!services.IsObject())
            continue;
        for (const auto& service : services.GetObject()) {
            // Only the JSON literal true grants a service.
            const JsonValue* authed = findMember(service.value, "authed");
            if (!authed || !authed->IsTrue())
                continue;
            // A granted service without a button list is still entered, with an empty list, so the
            // presence of its key is what shows the grant. If a service name occurs twice, the
            // later granted entry replaces the earlier.
            QStringList functions;
            const JsonValue* buttons = findMember(service.value, "permissionButtons");
            if (buttons && buttons->IsArray()) {
                for (const JsonValue& button : buttons->GetArray())
                    functions.append(valueToText(button));
            }
            functionPermissions.insert(valueToText(service.name), functions);
        }
    }
    return true;
}

bool CFuncHttpsDataProcesser::analyzeTenantList(const QString& text)
{
    const ReplyState state = readReply(text, tenantListCode, tenantListMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    // The envelope check takes no message from a reply with code 200, so the text is fetched here;
    // without a "message" member the slot's message becomes empty.
    const JsonValue* message = findMember(document(), "message");
    tenantListMessage = message ? stringValue(*message) : QString();
    tenantList.clear();
    const JsonValue* data = findMember(document(), "data");
    // A missing "data" counts as a user without tenants and succeeds; a "data" of another type is
    // a malformed reply.
    if (!data)
        return true;
    if (!data->IsArray())
        return false;
    for (const JsonValue& row : data->GetArray()) {
        auto text = [&row](const char* name) {
            const JsonValue* member = findMember(row, name);
            return member ? stringValue(*member) : QString();
        };
        // The values are matched to TenatInfo's members by position, so this order must follow the
        // struct's declaration. A member missing from the row gives empty text.
        tenantList.append(TenatInfo{text("tenantFullname"), text("tenantIndustry"), text("tenantName"),
                                    text("tenantCode"), text("tenantArea"), text("tenantAddress"), text("logo"),
                                    text("createtime"), text("tenantOfficalWeb"), text("tenantId")});
    }
    return true;
}

// Shared body of the analyzers whose result is the "data" map alone; each passes its own slot by
// reference. The map changes only for an accepted reply, and is emptied first so that no key of an
// earlier object survives.
bool CFuncHttpsDataProcesser::readDetailMap(const QString& text, int& code, QString& message, TextMap& map)
{
    const ReplyState state = readReply(text, code, message);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    map.clear();
    return mapAtPath({QStringLiteral("data")}, map);
}

bool CFuncHttpsDataProcesser::analyzeMatDetail(const QString& text)
{
    return readDetailMap(text, matDetailCode, matDetailMessage, matDetail);
}

bool CFuncHttpsDataProcesser::analyzeDocInitData(const QString& text)
{
    return readDetailMap(text, docInitDataCode, docInitDataMessage, docInitData);
}

bool CFuncHttpsDataProcesser::analyzeBillAdd(const QString& text)
{
    return readDetailMap(text, billAddCode, billAddMessage, billAdd);
}

bool CFuncHttpsDataProcesser::analyzeClassifyChange(const QString& text)
{
    const ReplyState state = readReply(text, classifyChangeCode, classifyChangeMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    classifyChange.clear();
    // Read into a local map because only the four renamed members may reach the slot.
    TextMap data;
    if (!mapAtPath({QStringLiteral("data")}, data))
        return false;
    // The lifecycle template of the chosen class and its start state, under
    // the names of the document's properties.
    static const QPair<QString, QString> renames[] = {
        {QStringLiteral("name"), QStringLiteral("lctemplate_id_name")},
        {QStringLiteral("id"), QStringLiteral("lctemplate_id")},
        {QStringLiteral("begin_state_id_name"), QStringLiteral("lctemplate_attribute_id_name")},
        {QStringLiteral("begin_state_id"), QStringLiteral("lctemplate_attribute_id")},
    };
    // A "data" of {"id": "12", "name": "Std"} gives lctemplate_id=12 and lctemplate_id_name=Std.
    // Members the reply lacks add no property, so an absent one can be told from an empty one.
    for (const auto& [member, property] : renames) {
        if (data.contains(member))
            classifyChange.insert(property, data.value(member));
    }
    return true;
}

// Two codes come out of one reply: `code` from the envelope and `lockCode` from "data". A reply
// with code 200 and data {"lockCode": "-1", "msg": "in use"} returns true with code 200, lockCode
// -1 and message "in use", so a caller has to test both.
bool CFuncHttpsDataProcesser::readBizLock(const QString& text, int& code, QString& message, int& lockCode,
                                          TextMap& lock)
{
    const ReplyState state = readReply(text, code, message);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    // The lock code belongs to this reply: a refusal (-1) of an earlier one
    // must not stand for this one.
    lockCode = 0;
    lock.clear();
    if (!mapAtPath({QStringLiteral("data")}, lock))
        return false;
    // Without this member the lock code stays 0 and the reply still succeeds. Text such as "1.5"
    // or "abc" fails the conversion and returns false, with `lock` already filled.
    if (lock.contains(QStringLiteral("lockCode"))) {
        // A lock code that is no whole number grants nothing.
        bool number = false;
        lockCode = lock.value(QStringLiteral("lockCode")).toInt(&number);
        if (!number)
            return false;
    }
    // The text inside "data" describes the lock itself, so it replaces whatever message the
    // envelope check left.
    if (lock.contains(QStringLiteral("msg")))
        message = lock.value(QStringLiteral("msg"));
    return true;
}

bool CFuncHttpsDataProcesser::analyzeDocsBizLock(const QString& text)
{
    return readBizLock(text, docsBizLockCode, docsBizLockMessage, docsLockCode, docsBizLock);
}

bool CFuncHttpsDataProcesser::analyzeMatsBizLock(const QString& text)
{
    return readBizLock(text, matsBizLockCode, matsBizLockMessage, matsLockCode, matsBizLock);
}

bool CFuncHttpsDataProcesser::analyzeDefineList(const QString& text)
{
    // Emptied first, so that a rejected reply shows no user-defined item.
    defineList.clear();
    const ReplyState state = readReply(text, defineListCode, defineListMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    const JsonValue* data = findMember(document(), "data");
    if (!data || !data->IsArray())
        return false;
    // An item without "uiName" adds an empty string instead of being skipped, which keeps list
    // positions equal to array positions.
    for (const JsonValue& item : data->GetArray()) {
        const JsonValue* name = findMember(item, "uiName");
        defineList.append(name ? stringValue(*name) : QString());
    }
    return true;
}
