// What the reply analyzers share: finding the members they extract from.
#include "serverapi/CFuncHttpsDataProcesser.h"

// The result points into `root` and is valid only as long as that value is; with no names it is
// `root` itself.
const CJsonParse::JsonValue* CFuncHttpsDataProcesser::memberAt(const JsonValue& root,
                                                               std::initializer_list<const char*> names)
{
    const JsonValue* current = &root;
    for (const char* name : names) {
        current = findMember(*current, name);
        if (!current)
            return nullptr;
    }
    return current;
}

bool CFuncHttpsDataProcesser::isPresent(const JsonValue* member)
{
    return member && !member->IsNull();
}

// `list` must be an array, which callers check beforehand. A bare entry such as "locked" becomes
// {message: locked}, so each failure yields one map, in list order.
QVector<CJsonParse::TextMap> CFuncHttpsDataProcesser::failureEntries(const JsonValue& list)
{
    QVector<TextMap> entries;
    for (const JsonValue& entry : list.GetArray()) {
        TextMap fields;
        if (!objectToMap(entry, fields))
            fields.insert(QStringLiteral("message"), valueToText(entry));
        entries.append(fields);
    }
    return entries;
}

const CJsonParse::JsonValue* CFuncHttpsDataProcesser::firstDataObject() const
{
    const JsonValue* data = findMember(document(), "data");
    // The emptiness test must precede the index, since element 0 of an empty array does not exist.
    if (!data || !data->IsArray() || data->Empty() || !(*data)[0].IsObject())
        return nullptr;
    return &(*data)[0];
}

// Unlike firstDataObject, this also accepts a "data" that is itself an object.
const CJsonParse::JsonValue* CFuncHttpsDataProcesser::dataObject() const
{
    const JsonValue* data = findMember(document(), "data");
    if (data && data->IsArray())
        data = data->Empty() ? nullptr : &(*data)[0];
    return data && data->IsObject() ? data : nullptr;
}

CJsonParse::TextMap CFuncHttpsDataProcesser::mapOf(const JsonValue& value)
{
    TextMap map;
    objectToMap(value, map);
    return map;
}
