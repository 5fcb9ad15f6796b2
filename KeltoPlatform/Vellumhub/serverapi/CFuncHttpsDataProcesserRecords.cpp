// Analyzers of the replies that list rows: material details, pages of
// documents or materials, search results, EBOM links, saved searches and the
// rows of a reference table.
#include "serverapi/CFuncHttpsDataProcesser.h"

namespace {

using TextMap = CJsonParse::TextMap;

// A record that holds each field of a row as a property of `kind`.
BOMInfo recordOf(const CJsonParse::JsonValue& row, int kind)
{
    BOMInfo record;
    const TextMap fields = CFuncHttpsDataProcesser::mapOf(row);
    for (auto field = fields.cbegin(); field != fields.cend(); ++field)
        record.setProperty(kind, field.key(), CBasePropertyUnit(field.value()));
    return record;
}

void appendMaps(const CJsonParse::JsonValue& rows, QVector<TextMap>& maps)
{
    for (const CJsonParse::JsonValue& row : rows.GetArray())
        maps.append(CFuncHttpsDataProcesser::mapOf(row));
}

void appendRecords(const CJsonParse::JsonValue& rows, int kind, QVector<BOMInfo>& records)
{
    for (const CJsonParse::JsonValue& row : rows.GetArray())
        records.append(recordOf(row, kind));
}

} // namespace

bool CFuncHttpsDataProcesser::analyzeMatsDetail(const QString& text)
{
    const ReplyState state = readReply(text, matsDetailCode, matsDetailMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    matsDetail.clear();
    // One element per requested material, in request order; an unknown one
    // is an empty map at its place.
    const JsonValue* data = findMember(document(), "data");
    if (!data)
        return true;
    if (!data->IsArray())
        return false;
    appendMaps(*data, matsDetail);
    return true;
}

bool CFuncHttpsDataProcesser::analyzePageRecords(const QString& text, int kind)
{
    const ReplyState state = readReply(text, pageRecordsCode, pageRecordsMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    pageRecords.clear();
    pageInfo.clear();
    const JsonValue* data = findMember(document(), "data");
    const JsonValue* rows = data ? findMember(*data, "record") : nullptr;
    if (!rows || !rows->IsArray())
        return false;
    appendRecords(*rows, kind, pageRecords);
    const JsonValue* sortMeta = findMember(*data, "sortMeta");
    if (!sortMeta || !sortMeta->IsArray())
        return false;
    objectToMap(*data, pageInfo);
    return true;
}

bool CFuncHttpsDataProcesser::analyzeRecordList(const QString& text, int kind)
{
    const ReplyState state = readReply(text, recordListCode, recordListMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    recordList.clear();
    pageInfo.clear();
    const JsonValue* data = findMember(document(), "data");
    const JsonValue* rows = data ? findMember(*data, "recordList") : nullptr;
    if (!rows || !rows->IsArray())
        return false;
    appendRecords(*rows, kind, recordList);
    objectToMap(*data, pageInfo);
    return true;
}

bool CFuncHttpsDataProcesser::analyzeEBomList(const QString& text)
{
    // The links are read whatever the code: the caller tests it afterwards.
    if (readReply(text, eBomListCode, eBomListMessage) == ReplyState::Unreadable)
        return false;
    eBomList.clear();
    const JsonValue* parent = firstDataObject();
    if (!parent)
        return false;
    const JsonValue* count = findMember(*parent, "childrenCount");
    const JsonValue* children = findMember(*parent, "children");
    // A count or list of another type, or a count of children that are not
    // listed, tells nothing of the links: taken as none, they would have the
    // next post add every line again.
    if ((count && !count->IsInt()) || (children && !children->IsArray()))
        return false;
    const bool hasChildren = count && count->GetInt() > 0;
    if (hasChildren && !children)
        return false;
    // Every child counts once the parent has any, whatever the number says.
    if (hasChildren)
        appendMaps(*children, eBomList);
    return true;
}

bool CFuncHttpsDataProcesser::analyzeSolutionList(const QString& text)
{
    const ReplyState state = readReply(text, solutionListCode, solutionListMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    solutionList.clear();
    const JsonValue* data = findMember(document(), "data");
    if (!data || !data->IsArray())
        return false;
    appendMaps(*data, solutionList);
    return true;
}

bool CFuncHttpsDataProcesser::analyzeRefGridData(const QString& text)
{
    const ReplyState state = readReply(text, refGridDataCode, refGridDataMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    refGridRows.clear();
    const JsonValue* rows = memberAt(document(), {"data", "recordList"});
    if (!rows || !rows->IsArray() || rows->Empty())
        return false;
    for (const JsonValue& row : rows->GetArray()) {
        if (!row.IsObject())
            return false;
        // The row's id is the unit's value; all its fields are sub-values.
        CBasePropertyUnit unit;
        const TextMap fields = mapOf(row);
        for (auto field = fields.cbegin(); field != fields.cend(); ++field)
            unit.setSubValue(field.key(), field.value());
        unit.setValue(fields.value(QStringLiteral("id")));
        refGridRows.append(unit);
    }
    return true;
}
