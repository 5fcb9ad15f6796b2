#pragma once
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include "foundation/AttrMapItem.h"

#include <rapidjson/document.h>

#include <functional>

class BOMInfo;
class BOMInfoNode;
class BOMInfoNodeArray;
class QJsonObject;
struct JsonRes;

// The client's JSON conversion frame. An object holds the last parsed JSON
// document (RapidJSON DOM, UTF-8) and offers the readers that take values out
// of it, all turning JSON values into text by one rule (`valueToText`).
// Reading never changes the document, so one parsed reply can be read by any
// number of readers. Bodies the client writes are built with Qt's JSON classes,
// always compact.
class CJsonParse : public QObject {
    Q_OBJECT
public:
    using JsonValue = rapidjson::Value;
    using TextMap = QMap<QString, QString>;

    // The deepest record tree that a reply or a node document may describe,
    // the top node included: far beyond any real assembly or class tree, and
    // shallow enough that every walk of a tree stays well within its stack.
    // A deeper description is refused as a whole.
    static constexpr int kMaxTreeDepth = 200;

    explicit CJsonParse(QObject* parent = nullptr);
    ~CJsonParse() override;

    // Parses the UTF-8 form of `text` into the document. False, with the
    // previous document kept, when the text is not exactly one JSON value or
    // nests arrays and objects deeper than kelto::json::kDefaultMaxJsonDepth.
    bool parseText(const QString& text);
    // Why the last parse failed, with the offset where reading stopped.
    QString lastParseError() const;

    // String: the string; true/false: "true"/"false"; an integer in the 32-bit
    // range or any other integer: its decimal digits; a number with a fraction
    // or exponent: fixed notation with two decimals; null, array, object: "".
    static QString valueToText(const JsonValue& value);
    // The string of a JSON string, empty text for any other value.
    static QString stringValue(const JsonValue& value);
    // Adds every member of an object that is not an array, as text, to `map`.
    static bool objectToMap(const JsonValue& value, TextMap& map);
    // Parses `text` and adds the members of its top object to `map`.
    bool parseJsonToMap(const QString& text, TextMap& map);

    // Walks `path` from the root: the first element names a member of the root,
    // each further element names a member or, on an array, a decimal index.
    // `value` receives the value reached; true when it has member `memberName`.
    bool valueAtPath(const JsonValue*& value, const QStringList& path, const QString& memberName) const;
    // Walks `path` by member names, an array on the way standing for its first
    // element, and adds the key-to-text map of the object reached.
    bool mapAtPath(const QStringList& path, TextMap& map) const;
    // The same walk; the text of member `memberName` of the object reached.
    bool textAtPath(const QStringList& path, const QString& memberName, QString& text) const;

    // Request bodies {"data": [items]} asking for the details of the documents
    // or materials of a CAD tree: one item per node, root first, each node
    // before its children, for the nodes whose kind has a code and a
    // revision. `paths` gets each such node's index path, in item order.
    static bool buildDocsDetailRequest(const BOMInfoNode& root, QJsonObject& body, QStringList& paths);
    // Without `includeOwn`, materials created by the logged-in user are left out.
    static bool buildMatsDetailRequest(const BOMInfoNode& root, QJsonObject& body, QStringList& paths,
                                       bool includeOwn);
    // {"id": ...} of the record's document (material) when it has a code, a
    // revision and an id; otherwise false and `object` untouched.
    static bool buildDbomTreesRequest(BOMInfo record, QJsonObject& object);
    static bool buildEBomListRequest(BOMInfo record, QJsonObject& object);

    // {"BKOCKS": [{"title": ..., "detail": ...}, ...]}, compact: the block list
    // that the AutoCAD plug-in reads (the key is spelled that way on the pipe).
    static bool buildBlockListJson(QString& text, const QVector<QPair<QString, QString>>& pairs);

    // Reads the tenant's attribute mapping lines ("data": an array of
    // {"tplName", "area", "cBizProperty", "cFileProperty", "cSyncToCAD",
    // "cSyncFromCAD"}) of the parsed reply into `mapping`, which is added to.
    // False when "data" is missing or no array.
    bool readAttrMaps(AttrMap& mapping) const;

    // Server UI metadata: containers of controls, read into field definitions.

    // The code of a control type name, in any letter case; 0 for a name the
    // table does not hold.
    static int controlTypeCode(const QString& name);
    // Searches the containers at "data" -> "viewApplication" -> "view" ->
    // "containers" for one whose `namingMember` equals `wanted` (letter case
    // ignored) and that has at least one control; `caption` gets the "cName"
    // of every matching container met.
    bool readFormFields(const QString& namingMember, const QString& wanted, QString& caption,
                        QVector<JsonRes>& fields) const;
    // The same search, matching a `namingMember` that contains `wanted`.
    bool readListColumns(const QString& namingMember, const QString& wanted, QVector<JsonRes>& fields) const;
    // The list search over the array reached by walking `path` (as `mapAtPath`).
    bool readColumnsAtPath(const QString& namingMember, const QString& wanted, const QStringList& path,
                           QVector<JsonRes>& fields) const;
    // Depth-first searches from one container: the container itself, then its
    // nested "containers" in order. `fields` is emptied only at a matching
    // container that has "controls".
    static bool findFormContainer(const QString& namingMember, const QString& wanted, QString& caption,
                                  const JsonValue& container, QVector<JsonRes>& fields);
    static bool findListContainer(const QString& namingMember, const QString& wanted,
                                  const JsonValue& container, QVector<JsonRes>& fields);
    // One control object into a field definition that starts from the defaults.
    static void readControl(const JsonValue& control, JsonRes& field);
    // One search-filter item; false when it is no object. Fields the item
    // does not name keep their values; the field becomes editable.
    static bool readFilterItem(const JsonValue& item, JsonRes& field);
    static bool hasRefRetId(const JsonValue& control);
    // The reference return fields held as JSON text in "cRefRetId", plus the
    // field's own item name mapped to "name".
    static void readRefRetId(JsonRes& field, const JsonValue& control);

    // Node documents of the CAD plug-ins (CJsonParseNodeDoc.cpp). Mode 0 reads
    // what the CAD program sent (mapping items flagged "from CAD"), any other
    // mode writes back (items flagged "to CAD").

    // One node object (the SolidWorks answers) into `node`. False, with the
    // node untouched, for an empty text, one that is not JSON or no object,
    // and for a tree deeper than kMaxTreeDepth.
    bool parseCadText(const QString& text, int mode, BOMInfoNode& node);
    // {"Root": node, "Mulit": [node, ...]} (the AutoCAD answer): "Root" into
    // `root`, each "Mulit" tree appended to `mulit`; false as parseCadText.
    bool parseCadTree(const QString& text, int mode, BOMInfoNode& root, BOMInfoNodeArray& mulit);
    // {"Mat": entry, "Parents": [entry, ...]} for a material write-back; false,
    // with `text` untouched, when the material's record is empty.
    static bool buildMatParentsJson(QString& text, int mode, const BOMInfoNode& material,
                                    const BOMInfoNodeArray& parents);
    // The node object of `node` with its whole subtree; false, with `text`
    // untouched, when the record is empty.
    static bool buildNodeJson(QString& text, int mode, const BOMInfoNode& node);

protected:
    const rapidjson::Document& document() const { return m_document; }
    // The member `name` of `value`, or null when `value` is no object or lacks it.
    static const JsonValue* findMember(const JsonValue& value, const QString& name);
    static const JsonValue* findMember(const JsonValue& value, const char* name);
    // The walk of `mapAtPath`: the value reached, or null when the walk fails.
    const JsonValue* walkPath(const QStringList& path) const;

private:
    // The item of one record, or an empty object when the record gets none.
    using DetailItem = std::function<QJsonObject(const BOMInfo& record)>;
    static bool buildDetailRequest(const BOMInfoNode& root, QJsonObject& body, QStringList& paths,
                                   const DetailItem& itemOf);
    static bool buildIdRequest(const BOMInfo& record, int kind, QJsonObject& object);

    using ContainerMatch = std::function<bool(const JsonValue& container)>;
    static bool findContainer(const QString& namingMember, const ContainerMatch& matches,
                              const JsonValue& container, QVector<JsonRes>& fields);
    static bool findInContainers(const QString& namingMember, const ContainerMatch& matches,
                                 const JsonValue& containers, QVector<JsonRes>& fields);
    // Form search: the naming member equals `wanted`; sets `caption` at each match.
    static ContainerMatch formMatch(const QString& namingMember, const QString& wanted, QString& caption);
    // List search: the naming member contains `wanted`.
    static ContainerMatch listMatch(const QString& namingMember, const QString& wanted);
    // The top containers of a bill description, or null.
    const JsonValue* viewContainers() const;
    // Adds the key-to-text map of the JSON object held as text in `text`;
    // false, adding nothing, when the text holds no JSON object.
    static bool readObjectText(const QString& text, TextMap& map);

    // Node documents: the top object of the parsed text, or null.
    const JsonValue* parsedCadObject(const QString& text);
    // True when the node object's tree has at most `levels` levels.
    static bool cadTreeWithin(const JsonValue& object, int levels);
    // Reads a node object and its subtree in place, each child filled where it
    // stays, so that reading is linear in the size of the tree.
    static void readCadNode(const JsonValue& object, int mode, BOMInfoNode& node);
    static void readCadProperties(const JsonValue& object, int mode, BOMInfo& record);
    static QJsonObject writeCadNode(const BOMInfoNode& node, int mode);
    static QJsonObject writeMatEntry(const BOMInfoNode& node, int mode);
    // Name, configuration, files and properties: what both written forms share.
    static void writeCadFields(const BOMInfo& record, int mode, QJsonObject& object);
    static QJsonObject writeCadProperties(const BOMInfo& record, int mode);

    rapidjson::Document m_document;
    rapidjson::ParseResult m_lastParse;
};
