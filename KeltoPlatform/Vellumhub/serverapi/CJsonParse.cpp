/*
 * Holds one parsed JSON reply and turns parts of it into text, maps and control descriptions; it
 * also builds request bodies from BOM nodes and records. parseText installs the document that the
 * path and container readers work on, so it has to succeed before them, and the pointers they hand
 * out last only until the next successful parse. Scalars become text through valueToText, which
 * gives the maps one common form. Forms, lists and reference columns share one depth-first
 * container search and differ in the matcher they pass to it.
 */
#include "serverapi/CJsonParse.h"

#include "foundation/BOMInfoNode.h"
#include "foundation/JsonRes.h"
#include "foundation/SessionStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "shared/json/BoundedJson.h"

namespace {

// The value must be a JSON string, as GetString requires. The explicit length keeps text after an
// embedded NUL character.
QString textOf(const rapidjson::Value& string)
{
    return QString::fromUtf8(string.GetString(), static_cast<int>(string.GetStringLength()));
}

// The first element standing for an array, as the path readers read arrays.
const rapidjson::Value* firstElementOf(const rapidjson::Value* value)
{
    // A value that is no array stands for itself; an empty array has nothing to stand for it and
    // gives null, which the callers test.
    if (!value->IsArray())
        return value;
    return value->Empty() ? nullptr : &(*value)[0];
}

// Names are stored in lower case because controlTypeCode lowers only the name it is given. Two
// names may share a code, as "select" and "optionwidget" share 43.
struct ControlType {
    const char* name;
    int code;
};

// The codes are fixed: adaptive controls and analyzers test them. 19 and 20
// are not assigned.
constexpr ControlType controlTypes[] = {
    {"tablecontainer", 1}, {"table", 2}, {"cardheader", 3}, {"listheader", 4}, {"maintitle", 5},
    {"title", 6}, {"statusbar", 7}, {"processgroup", 8}, {"toolbar", 9}, {"cardtabs", 10},
    {"groupcontainer", 11}, {"group", 12}, {"linetabs", 13}, {"tabpage", 14}, {"container", 15},
    {"footer", 16}, {"fileupload", 17}, {"rpttablecontainer", 18}, {"convenientquery", 21},
    {"tablecontrol", 22}, {"sign", 23}, {"treetablecontainer", 24}, {"tree", 25}, {"searchtree", 26},
    {"checkboxcontainer", 27}, {"flatrowcontainer", 28}, {"titletips", 29}, {"div", 30}, {"view", 31},
    {"header", 32}, {"member", 33}, {"voucherdetail", 34}, {"card", 35}, {"creditgathering", 36},
    {"modal", 37}, {"reportselect", 38}, {"inputnumber", 39}, {"input", 40}, {"price", 41},
    {"money", 42}, {"select", 43}, {"optionwidget", 43}, {"radio", 44}, {"cascader", 45},
    {"datepicker", 46}, {"timepicker", 47}, {"timerangepicker", 48}, {"map", 49}, {"attachment", 50},
    {"checkbox", 51}, {"column", 52}, {"icon", 53}, {"avatar", 54}, {"refer", 55}, {"treerefer", 56},
    {"listrefer", 57}, {"tag", 58}, {"button", 59}, {"primarybutton", 60}, {"printbutton", 61},
    {"dropdownbutton", 62}, {"dropdownbuttongroup", 63}, {"dropdown", 64}, {"sumsettingbutton", 65},
    {"sumareasetting", 66}, {"menupublishbutton", 67}, {"publishmenu", 68}, {"summarysetting", 69},
    {"draftbutton", 70}, {"printtemplate", 71}, {"datatempbutton", 72}, {"templatebutton", 73},
    {"spliter", 74}, {"pagetitle", 75}, {"pageicon", 76}, {"pagecode", 77},
};

const rapidjson::Value* memberOf(const rapidjson::Value& value, const char* name)
{
    // FindMember may be called on objects only, so this test lets callers look into a value of any
    // type. The pointer returned belongs to the document that holds the value.
    if (!value.IsObject())
        return nullptr;
    const auto member = value.FindMember(name);
    return member == value.MemberEnd() ? nullptr : &member->value;
}

// Typed members of a control; a missing member leaves the field as it was,
// and so does an integer member of another JSON type.
void readText(const rapidjson::Value& object, const char* name, QString& field)
{
    // Only an absent member keeps the field: a null, an object or an array is present and
    // overwrites it with empty text.
    if (const rapidjson::Value* member = memberOf(object, name))
        field = CJsonParse::valueToText(*member);
}

void readInt(const rapidjson::Value& object, const char* name, int& field)
{
    const rapidjson::Value* member = memberOf(object, name);
    // IsInt holds for whole numbers in the 32-bit range, so 12 is taken, while "12" and 12.0 leave
    // the default.
    if (member && member->IsInt())
        field = member->GetInt();
}

// Only the JSON literal true counts as true.
void readFlag(const rapidjson::Value& object, const char* name, bool& field)
{
    // A member that is present but not true, such as 1 or "true", sets the field to false; an
    // absent one leaves it alone.
    if (const rapidjson::Value* member = memberOf(object, name))
        field = member->IsTrue();
}

// The group-1 text of a property of one kind; empty when the record has none.
QString propertyText(const BOMInfo& record, int kind, const QString& name)
{
    CBasePropertyUnit unit;
    return record.getProperty(kind, name, unit) ? unit.getValue() : QString();
}

// Walks the tree with each parent ahead of its children and appends to both lists together, so the
// item and the path at one position belong to the same node. This lets an answer in request order
// be brought back to its nodes.
void appendDetailItems(const BOMInfoNode& node, const std::function<QJsonObject(const BOMInfo&)>& itemOf,
                       QJsonArray& items, QStringList& paths)
{
    const QJsonObject item = itemOf(node.record);
    // An empty item leaves out this node alone; its children are still visited below.
    if (!item.isEmpty()) {
        items.append(item);
        paths.append(node.indexPath());
    }
    for (const BOMInfoNode* child : node.children())
        appendDetailItems(*child, itemOf, items, paths);
}

} // namespace

CJsonParse::CJsonParse(QObject* parent)
    : QObject(parent)
{
}

CJsonParse::~CJsonParse() = default;

// Parses into a local document and swaps it in only on success, so after a failure the previous
// reply is still readable. A success frees the previous content on return, and with it whatever
// earlier pointers referred to.
bool CJsonParse::parseText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    rapidjson::Document parsed;
    m_lastParse = kelto::json::parseBoundedJson(parsed, utf8.constData(), static_cast<size_t>(utf8.size()));
    if (m_lastParse.IsError())
        return false;
    m_document.Swap(parsed);
    return true;
}

QString CJsonParse::lastParseError() const
{
    // Reports on the latest parseText call alone: a success after a failure gives empty text
    // again.
    if (!m_lastParse.IsError())
        return {};
    return QString::fromStdString(kelto::json::describeJsonError(m_lastParse));
}

QString CJsonParse::valueToText(const JsonValue& value)
{
    switch (value.GetType()) {
    case rapidjson::kStringType:
        return textOf(value);
    case rapidjson::kTrueType:
        return QStringLiteral("true");
    case rapidjson::kFalseType:
        return QStringLiteral("false");
    case rapidjson::kNumberType:
        // Whole numbers are tested first so that they keep their digits: 5 gives "5", while 5.0
        // and 2.5 are doubles and give "5.00" and "2.50".
        if (value.IsInt64())
            return QString::number(value.GetInt64());
        // Beyond the signed 64-bit range the digits are those of the unsigned
        // value; a wrapped negative number would name a different value.
        if (value.IsUint64())
            return QString::number(value.GetUint64());
        return QString::number(value.GetDouble(), 'f', 2);
    // Null, objects and arrays have no text form; a caller that must tell them from an empty
    // string has to test the type itself.
    default:
        return {};
    }
}

// Stricter than valueToText: a number or boolean gives empty text instead of its digits or name.
QString CJsonParse::stringValue(const JsonValue& value)
{
    return value.IsString() ? textOf(value) : QString();
}

bool CJsonParse::objectToMap(const JsonValue& value, TextMap& map)
{
    if (!value.IsObject())
        return false;
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
        // Arrays are left out, but a nested object or a null is entered with empty text, so its
        // key is still found. The map is not cleared first; the members are added to what it
        // already holds.
        if (!member->value.IsArray())
            map.insert(textOf(member->name), valueToText(member->value));
    }
    return true;
}

// Makes the text the current document as a side effect. JSON that is valid but no object still
// returns true and adds nothing to the map.
bool CJsonParse::parseJsonToMap(const QString& text, TextMap& map)
{
    if (text.isEmpty() || !parseText(text))
        return false;
    objectToMap(m_document, map);
    return true;
}

const CJsonParse::JsonValue* CJsonParse::findMember(const JsonValue& value, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    if (!value.IsObject())
        return nullptr;
    // StringRef does not copy the name, so the UTF-8 buffer has to live until the lookup is done.
    const auto member = value.FindMember(rapidjson::Value(rapidjson::StringRef(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()))));
    return member == value.MemberEnd() ? nullptr : &member->value;
}

const CJsonParse::JsonValue* CJsonParse::findMember(const JsonValue& value, const char* name)
{
    return memberOf(value, name);
}

// Follows the names from the root and enters an array through its first element before each step.
// The value reached is returned as it is, so for {"data":[{"list":[1,2]}]} the path data, list
// gives the whole list, not 1.
const CJsonParse::JsonValue* CJsonParse::walkPath(const QStringList& path) const
{
    if (path.isEmpty())
        return nullptr;
    const JsonValue* current = &m_document;
    for (const QString& name : path) {
        current = firstElementOf(current);
        if (!current)
            return nullptr;
        current = findMember(*current, name);
        if (!current)
            return nullptr;
    }
    return current;
}

// Unlike walkPath, this takes a name as an index when it stands at an array, and skips a name the
// current object lacks. With "data" as [{"a":1},{"x":{"m":2}}], the path data, 1, x ends at
// {"m":2}, and the member name "m" gives true.
bool CJsonParse::valueAtPath(const JsonValue*& value, const QStringList& path, const QString& memberName) const
{
    // Stands in for a missing first member, so the walk has a value to test and the caller gets a
    // pointer to a null value instead of a null pointer.
    static const JsonValue nullValue;
    if (path.isEmpty())
        return false;
    const JsonValue* current = findMember(m_document, path.first());
    if (!current)
        current = &nullValue;
    for (int i = 1; i < path.size(); ++i) {
        if (current->IsArray()) {
            bool isNumber = false;
            const uint index = path.at(i).toUInt(&isNumber);
            // Text that is no unsigned number, such as "-1" or "name", or an index past the end
            // stops the walk and leaves the caller's pointer unchanged.
            if (!isNumber || index >= current->Size())
                return false;
            current = &(*current)[index];
        } else if (const JsonValue* member = findMember(*current, path.at(i))) {
            current = member;
        }
    }
    // Set before the member is tested, so the caller receives the value reached even when the
    // result is false because the member is absent.
    value = current;
    return findMember(*current, memberName) != nullptr;
}

bool CJsonParse::mapAtPath(const QStringList& path, TextMap& map) const
{
    const JsonValue* reached = walkPath(path);
    // walkPath leaves a final array as it is, so its first element is taken here; an empty array
    // ends in false.
    if (reached)
        reached = firstElementOf(reached);
    return reached && objectToMap(*reached, map);
}

bool CJsonParse::textAtPath(const QStringList& path, const QString& memberName, QString& text) const
{
    const JsonValue* reached = walkPath(path);
    // The value reached is not unwrapped here: if the path ends at an array the member is not
    // found, and the text stays as it was.
    const JsonValue* member = reached ? findMember(*reached, memberName) : nullptr;
    if (!member)
        return false;
    text = valueToText(*member);
    return true;
}

// Collects what itemOf returns for the nodes into "data", which is inserted even when no node
// qualifies. New paths are appended, so the caller passes an empty list if positions are to match
// the items.
bool CJsonParse::buildDetailRequest(const BOMInfoNode& root, QJsonObject& body, QStringList& paths,
                                    const DetailItem& itemOf)
{
    QJsonArray items;
    appendDetailItems(root, itemOf, items, paths);
    body.insert(QStringLiteral("data"), items);
    return true;
}

bool CJsonParse::buildDocsDetailRequest(const BOMInfoNode& root, QJsonObject& body, QStringList& paths)
{
    return buildDetailRequest(root, body, paths, [](const BOMInfo& record) {
        const QString code = propertyText(record, PropKind_Doc, QStringLiteral("code"));
        const QString revision = propertyText(record, PropKind_Doc, QStringLiteral("revision"));
        // The empty object tells appendDetailItems to skip the node: a document is requested only
        // when both its code and its revision are known.
        if (code.isEmpty() || revision.isEmpty())
            return QJsonObject();
        return QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("revision"), revision},
                           {QStringLiteral("id"), QString()}, {QStringLiteral("file"), QStringLiteral("1")}};
    });
}

bool CJsonParse::buildMatsDetailRequest(const BOMInfoNode& root, QJsonObject& body, QStringList& paths,
                                        bool includeOwn)
{
    // Read once for the whole tree. The lambda may hold it by reference because buildDetailRequest
    // finishes all its calls before this method returns.
    const QString userId = SessionStore::instance()->getUserId();
    return buildDetailRequest(root, body, paths, [&userId, includeOwn](const BOMInfo& record) {
        const QString code = propertyText(record, PropKind_Mat, QStringLiteral("code"));
        const QString revision = propertyText(record, PropKind_Mat, QStringLiteral("revision"));
        if (code.isEmpty() || revision.isEmpty()
            || (!includeOwn && propertyText(record, PropKind_Mat, QStringLiteral("creator")) == userId))
            return QJsonObject();
        return QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("revision"), revision},
                           {QStringLiteral("id"), QString()}};
    });
}

bool CJsonParse::buildIdRequest(const BOMInfo& record, int kind, QJsonObject& object)
{
    const QString id = propertyText(record, kind, QStringLiteral("id"));
    // Code and revision are not sent but must be present along with the id; if one of the three is
    // empty, the object stays untouched.
    if (propertyText(record, kind, QStringLiteral("code")).isEmpty()
        || propertyText(record, kind, QStringLiteral("revision")).isEmpty() || id.isEmpty())
        return false;
    object.insert(QStringLiteral("id"), id);
    return true;
}

bool CJsonParse::buildDbomTreesRequest(BOMInfo record, QJsonObject& object)
{
    return buildIdRequest(record, PropKind_Doc, object);
}

bool CJsonParse::buildEBomListRequest(BOMInfo record, QJsonObject& object)
{
    return buildIdRequest(record, PropKind_Mat, object);
}

bool CJsonParse::buildBlockListJson(QString& text, const QVector<QPair<QString, QString>>& pairs)
{
    QJsonArray blocks;
    for (const auto& pair : pairs)
        blocks.append(QJsonObject{{QStringLiteral("title"), pair.first}, {QStringLiteral("detail"), pair.second}});
    const QJsonObject list{{QStringLiteral("BKOCKS"), blocks}};
    // One pair "a", "b" gives {"BKOCKS":[{"detail":"b","title":"a"}]}, as QJsonObject orders its
    // keys by name; the blocks keep the order of the pairs.
    text = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    return true;
}

bool CJsonParse::readAttrMaps(AttrMap& mapping) const
{
    const JsonValue* data = findMember(m_document, "data");
    if (!data || !data->IsArray())
        return false;
    for (const JsonValue& line : data->GetArray()) {
        if (!line.IsObject())
            continue;
        QString templateName;
        readText(line, "tplName", templateName);
        // An absent or unknown area name files the line under Other instead of dropping it.
        int area = AttrMapArea_Other;
        if (const JsonValue* areaName = findMember(line, "area")) {
            const QString name = valueToText(*areaName);
            if (name.compare(QLatin1String("title"), Qt::CaseInsensitive) == 0)
                area = AttrMapArea_Title;
            else if (name.compare(QLatin1String("detail"), Qt::CaseInsensitive) == 0)
                area = AttrMapArea_Detail;
        }
        QString bizProperty;
        readText(line, "cBizProperty", bizProperty);
        // The lookup creates the item or returns the one already there, so a second line with the
        // same template, area and property updates the first. Entries for keys this reply does not
        // name are kept.
        AttrMapItem& item = mapping[templateName][area][bizProperty];
        // Cleared because readText leaves an absent member's field alone, and the file property of
        // an earlier line would otherwise stay. The two sync flags do keep their former value when
        // absent.
        item.fileProperty.clear();
        readText(line, "cFileProperty", item.fileProperty);
        // "2" switches a direction off; any other value switches it on.
        if (const JsonValue* toCad = findMember(line, "cSyncToCAD"))
            item.syncToCAD = valueToText(*toCad) != QLatin1String("2");
        if (const JsonValue* fromCad = findMember(line, "cSyncFromCAD"))
            item.syncFromCAD = valueToText(*fromCad) != QLatin1String("2");
    }
    return true;
}

int CJsonParse::controlTypeCode(const QString& name)
{
    // Letter case is ignored, so "TreeRefer" becomes "treerefer" and gives 56. An unknown name
    // gives 0, a code the table does not use.
    const QString lower = name.toLower();
    for (const ControlType& type : controlTypes) {
        if (lower == QLatin1String(type.name))
            return type.code;
    }
    return 0;
}

// Parses JSON that arrives inside a string into a document of its own. Going through parseText
// would free the reply while callers still hold a control of it.
bool CJsonParse::readObjectText(const QString& text, TextMap& map)
{
    const QByteArray utf8 = text.toUtf8();
    rapidjson::Document nested;
    return !kelto::json::parseBoundedJson(nested, utf8.constData(), static_cast<size_t>(utf8.size())).IsError()
        && objectToMap(nested, map);
}

bool CJsonParse::hasRefRetId(const JsonValue& control)
{
    const JsonValue* refRetId = findMember(control, "cRefRetId");
    return refRetId && !valueToText(*refRetId).isEmpty();
}

void CJsonParse::readRefRetId(JsonRes& field, const JsonValue& control)
{
    const JsonValue* refRetId = findMember(control, "cRefRetId");
    // Adds the control's own item to the map as the "name" entry. For the item "dept" and the text
    // {"dept_id":"id"} the map becomes dept_id to "id" and dept to "name"; unreadable text adds
    // nothing.
    if (refRetId && readObjectText(valueToText(*refRetId), field.extraMap))
        field.extraMap.insert(field.cItemName, QStringLiteral("name"));
}

void CJsonParse::readControl(const JsonValue& control, JsonRes& field)
{
    // Starts from the defaults, so members the control lacks do not keep the values of a control
    // read before.
    field = JsonRes();
    if (!control.IsObject())
        return;
    // Has to come before readRefRetId, which uses the item name as a key.
    readText(control, "cItemName", field.cItemName);
    QString controlType;
    readText(control, "cControlType", controlType);
    field.iControlType = controlTypeCode(controlType);
    if (hasRefRetId(control))
        readRefRetId(field, control);
    readText(control, "cShowCaption", field.cShowCaption);
    readInt(control, "iMaxLength", field.iMaxLength);
    readFlag(control, "bIsNull", field.bIsNull);
    readInt(control, "iColWidth", field.iColWidth);
    readInt(control, "iAlign", field.iAlign);
    readFlag(control, "bShowIt", field.bShowIt);
    readFlag(control, "bSelfDefine", field.bSelfDefine);
    readFlag(control, "bCanModify", field.bCanModify);
    readText(control, "cRefType", field.cRefType);
    readText(control, "cFormatData", field.cFormatData);
    readFlag(control, "bEnum", field.bEnum);
    const JsonValue* enumString = findMember(control, "cEnumString");
    TextMap enumMap;
    // Needs bEnum to be set and the text to hold a JSON object; otherwise the enumeration map
    // stays empty.
    if (field.bEnum && enumString && readObjectText(valueToText(*enumString), enumMap))
        field.enumMap = enumMap;
}

// Fills a field from a search condition, whose members have other names than those of a control.
// The field is not reset here, so callers pass a new one.
bool CJsonParse::readFilterItem(const JsonValue& item, JsonRes& field)
{
    if (!item.IsObject())
        return false;
    readText(item, "itemName", field.cItemName);
    readText(item, "cShowCaption", field.cShowCaption);
    if (const JsonValue* controlType = findMember(item, "ctrlType"))
        field.iControlType = controlTypeCode(valueToText(*controlType));
    readText(item, "cRefType", field.cRefType);
    if (const JsonValue* compareLogic = findMember(item, "compareLogic"))
        field.extraMap.insert(QStringLiteral("compareLogic"), valueToText(*compareLogic));
    field.bCanModify = true;
    const JsonValue* enumString = findMember(item, "enumString");
    // The presence of the member alone makes this an enumeration, even if its text cannot be read
    // and the map stays empty; readControl goes by the bEnum member instead.
    field.bEnum = enumString != nullptr;
    TextMap enumMap;
    if (enumString && readObjectText(valueToText(*enumString), enumMap))
        field.enumMap = enumMap;
    return true;
}

// Tests the container itself before those nested in it, so an outer match wins over an inner one.
bool CJsonParse::findContainer(const QString& namingMember, const ContainerMatch& matches,
                               const JsonValue& container, QVector<JsonRes>& fields)
{
    if (!container.IsObject())
        return false;
    const JsonValue* controls = findMember(container, "controls");
    // The order matters: the matchers dereference the naming member without a test, so its
    // presence is checked first.
    if (findMember(container, namingMember) && matches(container) && controls) {
        fields.clear();
        if (controls->IsArray()) {
            for (const JsonValue& control : controls->GetArray()) {
                if (!control.IsObject())
                    continue;
                JsonRes field;
                readControl(control, field);
                fields.append(field);
            }
        }
        // A matching container without usable controls does not end the search; it goes on into
        // the nested containers and then, through the caller, to the siblings.
        if (!fields.isEmpty())
            return true;
    }
    const JsonValue* nested = findMember(container, "containers");
    return nested && findInContainers(namingMember, matches, *nested, fields);
}

bool CJsonParse::findInContainers(const QString& namingMember, const ContainerMatch& matches,
                                  const JsonValue& containers, QVector<JsonRes>& fields)
{
    if (!containers.IsArray())
        return false;
    // Containers are tried in reply order, each with all its descendants, and the first that
    // yields fields ends the search.
    for (const JsonValue& container : containers.GetArray()) {
        if (findContainer(namingMember, matches, container, fields))
            return true;
    }
    return false;
}

// Matches on part of the name: "table" accepts "SubTable1". The strings are captured by value
// because the matcher outlives this call.
CJsonParse::ContainerMatch CJsonParse::listMatch(const QString& namingMember, const QString& wanted)
{
    return [namingMember, wanted](const JsonValue& container) {
        return valueToText(*findMember(container, namingMember)).contains(wanted, Qt::CaseInsensitive);
    };
}

// Matches the whole name, ignoring letter case, and stores the container's caption as a side
// effect. The caption is held by reference, so it has to outlive the matcher.
CJsonParse::ContainerMatch CJsonParse::formMatch(const QString& namingMember, const QString& wanted, QString& caption)
{
    return [namingMember, wanted, &caption](const JsonValue& container) {
        if (valueToText(*findMember(container, namingMember)).compare(wanted, Qt::CaseInsensitive) != 0)
            return false;
        // Clearing first keeps the caption of an earlier match from staying when this container
        // has no cName.
        caption.clear();
        readText(container, "cName", caption);
        return true;
    };
}

bool CJsonParse::findFormContainer(const QString& namingMember, const QString& wanted, QString& caption,
                                   const JsonValue& container, QVector<JsonRes>& fields)
{
    return findContainer(namingMember, formMatch(namingMember, wanted, caption), container, fields);
}

bool CJsonParse::findListContainer(const QString& namingMember, const QString& wanted,
                                   const JsonValue& container, QVector<JsonRes>& fields)
{
    return findContainer(namingMember, listMatch(namingMember, wanted), container, fields);
}

// Each step has to be an object: arrays on the way are not entered, unlike in walkPath, and a
// missing step gives null, which the readers report as false.
const CJsonParse::JsonValue* CJsonParse::viewContainers() const
{
    const JsonValue* data = findMember(m_document, "data");
    const JsonValue* application = data ? findMember(*data, "viewApplication") : nullptr;
    const JsonValue* view = application ? findMember(*application, "view") : nullptr;
    return view ? findMember(*view, "containers") : nullptr;
}

bool CJsonParse::readFormFields(const QString& namingMember, const QString& wanted, QString& caption,
                                QVector<JsonRes>& fields) const
{
    const JsonValue* containers = viewContainers();
    // The matcher writes the caption before the controls are examined, so on a false result the
    // caption may already have changed.
    return containers && findInContainers(namingMember, formMatch(namingMember, wanted, caption), *containers, fields);
}

bool CJsonParse::readListColumns(const QString& namingMember, const QString& wanted, QVector<JsonRes>& fields) const
{
    const JsonValue* containers = viewContainers();
    return containers && findInContainers(namingMember, listMatch(namingMember, wanted), *containers, fields);
}

bool CJsonParse::readColumnsAtPath(const QString& namingMember, const QString& wanted, const QStringList& path,
                                   QVector<JsonRes>& fields) const
{
    const JsonValue* reached = walkPath(path);
    // walkPath returns a final array whole, which findInContainers needs, as it rejects anything
    // but an array.
    return reached && findInContainers(namingMember, listMatch(namingMember, wanted), *reached, fields);
}
