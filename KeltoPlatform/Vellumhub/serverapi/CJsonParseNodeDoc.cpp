// CJsonParse: the node documents that the CAD plug-ins send and read.
#include "foundation/BOMInfo.h"
#include "foundation/BOMInfoNode.h"
#include "foundation/CDocPropertyEnum.h"
#include "foundation/SessionStore.h"
#include "serverapi/BOMInfoNodeArray.h"
#include "serverapi/CJsonParse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// readCadProperties offers every CAD property to each of these kinds. PropKind_CadLocal is looked
// up only when writing, so a property read here is never mapped to that kind.
const int kReadKinds[] = {PropKind_Ebom, PropKind_Mat, PropKind_Doc};
const int kWriteKinds[] = {PropKind_Ebom, PropKind_Doc, PropKind_Mat, PropKind_CadLocal};

// Name, configuration and property values all pass through here, so they carry the same origin
// mark, 1.
CBasePropertyUnit unitFromCad(const QString& value)
{
    CBasePropertyUnit unit(value);
    unit.setOrigin(1);
    return unit;
}

// The document's main file as read from the drawing or model on disk.
DocFileMap mainFileEntry(const QString& path)
{
    QString size;
    QString modified;
    QString md5;
    SessionStore::getFileInfo(path, size, modified, md5);
    // writeCadFields recognises the main file by "fileType" being "2" and skips entries without
    // "url", so these two keys have to stay in step with it.
    return {{"fileType", "2"},
            {"IsLocalFile", "true"},
            {"url", path},
            {"format", SessionStore::getFileSuffix(path)},
            {"fileFullName", SessionStore::getFileName(path)},
            {"name", SessionStore::getFileBaseName(path)},
            {"size", size},
            {"md5", md5},
            {"LocalModifyTime", modified}};
}

// A property the record lacks gives empty text, so the callers write the key with "" instead of
// leaving it out.
QString textOf(const BOMInfo& record, int kind, const QString& name)
{
    CBasePropertyUnit unit;
    return record.getProperty(kind, name, unit) ? unit.getValue() : QString();
}

// One business name may map to several CAD names, and the callers write the value under each of
// them. An empty list means that the property is not written at all.
QStringList cadNamesOf(int kind, const QString& businessName, bool toCad)
{
    QStringList names;
    BOMInfo::bizToFileKeys(kind, businessName, toCad, names);
    return names;
}

} // namespace

const CJsonParse::JsonValue* CJsonParse::parsedCadObject(const QString& text)
{
    // Empty text is turned away before parsing, which leaves the previous document in place. Valid
    // JSON that is not an object, such as [1], still replaces the document although null is
    // returned.
    if (text.isEmpty() || !parseText(text) || !m_document.IsObject())
        return nullptr;
    // The pointer leads into m_document, so it and everything found through it hold only until the
    // next parse.
    return &m_document;
}

bool CJsonParse::parseCadText(const QString& text, int mode, BOMInfoNode& node)
{
    const JsonValue* top = parsedCadObject(text);
    // The depth is checked first because readCadNode has no way to fail and fills the node as it
    // goes.
    if (!top || !cadTreeWithin(*top, kMaxTreeDepth))
        return false;
    // The node is added to, not reset: children already there stay, and the ones read are appended
    // after them.
    readCadNode(*top, mode, node);
    return true;
}

bool CJsonParse::parseCadTree(const QString& text, int mode, BOMInfoNode& root, BOMInfoNodeArray& mulit)
{
    const JsonValue* top = parsedCadObject(text);
    if (!top)
        return false;
    const JsonValue* rootObject = findMember(*top, "Root");
    // A "Root" that is missing or no object is not an error. The root then stays as it was, and
    // the further trees are still read.
    const bool readRoot = rootObject && rootObject->IsObject();
    const JsonValue* further = findMember(*top, "Mulit");
    const bool readFurther = further && further->IsArray();
    // Every tree is measured before any is read, so that a refused answer
    // leaves the root and the array as they were.
    if (readRoot && !cadTreeWithin(*rootObject, kMaxTreeDepth))
        return false;
    if (readFurther) {
        for (const JsonValue& element : further->GetArray()) {
            // Elements that are no objects are passed over here and in the reading loop below, so
            // both loops deal with the same trees.
            if (element.IsObject() && !cadTreeWithin(element, kMaxTreeDepth))
                return false;
        }
    }
    if (readRoot)
        readCadNode(*rootObject, mode, root);
    if (readFurther) {
        for (const JsonValue& element : further->GetArray()) {
            if (!element.IsObject())
                continue;
            // The empty node is appended first and then filled at its final index. With two trees
            // already in the array, the new one is read into index 2.
            mulit.append(BOMInfoNode());
            readCadNode(element, mode, mulit.at(mulit.count() - 1));
        }
    }
    return true;
}

bool CJsonParse::cadTreeWithin(const JsonValue& object, int levels)
{
    // The top node gets the full allowance and each level passes on one less. With 200 levels
    // allowed, the 200th node is called with 1 and passes, while a child of it would be called
    // with 0 and refuse the tree. The recursion therefore stops by itself on deeper input.
    if (levels <= 0)
        return false;
    const JsonValue* children = findMember(object, "Child");
    if (!children || !children->IsArray())
        return true;
    for (const JsonValue& element : children->GetArray()) {
        if (element.IsObject() && !cadTreeWithin(element, levels - 1))
            return false;
    }
    return true;
}

// Recurses once per level without a limit of its own, so callers must have passed the same object
// through cadTreeWithin.
void CJsonParse::readCadNode(const JsonValue& object, int mode, BOMInfoNode& node)
{
    const auto text = [&object](const char* name) {
        const JsonValue* value = findMember(object, name);
        // A missing member reads as empty text, so a node without "CAD_name" still gets its name
        // properties set, with an empty value.
        return value ? valueToText(*value) : QString();
    };
    BOMInfo& record = node.record;
    const CBasePropertyUnit name = unitFromCad(text("CAD_name"));
    record.setProperty(PropKind_Mat, QStringLiteral("name"), name);
    record.setProperty(PropKind_Doc, QStringLiteral("name"), name);
    record.setProperty(PropKind_Ebom, QStringLiteral("CAD_config"), unitFromCad(text("CAD_config")));
    const QString fullPath = text("CAD_fullpath");
    if (!fullPath.isEmpty())
        record.document().addFile(mainFileEntry(fullPath));
    // Comes after the name and configuration, so a CAD property mapped to one of those business
    // names is applied later than they are.
    readCadProperties(object, mode, record);
    record.orFlags(PropKind_Mat, CBasePropertyEnum::FlagFromCad);
    record.orFlags(PropKind_Doc, CBasePropertyEnum::FlagFromCad);

    const JsonValue* children = findMember(object, "Child");
    if (!children || !children->IsArray())
        return;
    for (const JsonValue& element : children->GetArray()) {
        if (element.IsObject())
            readCadNode(element, mode, *node.appendChild(BOMInfoNode()));
    }
}

void CJsonParse::readCadProperties(const JsonValue& object, int mode, BOMInfo& record)
{
    const JsonValue* properties = findMember(object, "Property");
    if (!properties || !properties->IsObject())
        return;
    const bool toCad = mode != 0;
    for (const auto& member : properties->GetObject()) {
        const QString value = valueToText(member.value);
        // Null, arrays, objects and "" all end up as empty text and are skipped, so they cannot
        // blank a value the record already has. A number such as 2.5 goes on as "2.50".
        if (value.isEmpty())
            continue;
        const CBasePropertyUnit unit = unitFromCad(value);
        // The length is passed because a JSON string may hold a null character, at which the name
        // would otherwise be cut off.
        const QString cadName = QString::fromUtf8(member.name.GetString(), member.name.GetStringLength());
        // The loop does not stop at the first match: one CAD name may be mapped in several kinds,
        // and each gets the value.
        for (int kind : kReadKinds) {
            QString businessName;
            if (!BOMInfo::fileToBizKey(kind, cadName, toCad, businessName))
                continue;
            record.setProperty(kind, businessName, unit, 1);
            record.setProperty(kind, businessName, unit, 8);
        }
    }
}

QJsonObject CJsonParse::writeCadProperties(const BOMInfo& record, int mode)
{
    const bool toCad = mode != 0;
    QJsonObject properties;
    // Later kinds overwrite earlier ones: CAD-local over material over
    // document over EBOM line.
    for (int kind : kWriteKinds) {
        const CBasePropertyEnum* collection = record.enumOf(kind);
        if (!collection)
            continue;
        const PropertyUnitMap& units = collection->group(1);
        for (auto unit = units.cbegin(); unit != units.cend(); ++unit) {
            // Inserting under a CAD name already present replaces its value, which is what makes
            // the order of kWriteKinds count.
            for (const QString& cadName : cadNamesOf(kind, unit.key(), toCad))
                properties.insert(cadName, unit->getValue());
            const QMap<QString, QString>& aliases = unit->aliases();
            for (auto alias = aliases.cbegin(); alias != aliases.cend(); ++alias) {
                // The unit's own name was written above with its main value. For a unit "a" with
                // aliases "a" and "b", only "b" is written here, with its sub-value.
                if (alias.key() == unit.key())
                    continue;
                for (const QString& cadName : cadNamesOf(kind, alias.key(), toCad))
                    properties.insert(cadName, unit->subValue(alias.key()));
            }
        }
    }
    return properties;
}

void CJsonParse::writeCadFields(const BOMInfo& record, int mode, QJsonObject& object)
{
    object.insert(QStringLiteral("CAD_name"), textOf(record, PropKind_Mat, QStringLiteral("name")));
    object.insert(QStringLiteral("CAD_config"), textOf(record, PropKind_Ebom, QStringLiteral("CAD_config")));
    QJsonObject relatedFiles;
    for (const DocFileMap& file : record.document().getFiles()) {
        // Both keys are needed: one decides where the file goes, the other is the value written.
        if (!file.contains(QStringLiteral("fileType")) || !file.contains(QStringLiteral("url")))
            continue;
        const QString url = file.value(QStringLiteral("url"));
        if (file.value(QStringLiteral("fileType")).compare(QLatin1String("2"), Qt::CaseInsensitive) == 0) {
            // If several entries have type "2", the last one decides both paths. Without such an
            // entry neither key is set here.
            object.insert(QStringLiteral("CAD_path"), url);
            object.insert(QStringLiteral("CAD_fullpath"), url);
        } else {
            // Keyed by file name, so of two related files with the same name the later one stays.
            relatedFiles.insert(SessionStore::getFileName(url), url);
        }
    }
    object.insert(QStringLiteral("CAD_RelFilePath"), relatedFiles);
    object.insert(QStringLiteral("Property"), writeCadProperties(record, mode));
}

QJsonObject CJsonParse::writeCadNode(const BOMInfoNode& node, int mode)
{
    QJsonObject object;
    writeCadFields(node.record, mode, object);
    QJsonArray children;
    for (const BOMInfoNode* child : node.children())
        children.append(writeCadNode(*child, mode));
    // Written even for a leaf, as an empty array, which readCadNode takes as no children.
    object.insert(QStringLiteral("Child"), children);
    return object;
}

QJsonObject CJsonParse::writeMatEntry(const BOMInfoNode& node, int mode)
{
    // Seeds the key so that it is present even when the record has no main file; writeCadFields
    // replaces it when there is one.
    QJsonObject object{{"CAD_fullpath", QString()}};
    writeCadFields(node.record, mode, object);
    QJsonArray children;
    // Only direct children are written, with nothing but their properties; deeper levels are left
    // out, unlike in writeCadNode.
    for (const BOMInfoNode* child : node.children())
        children.append(QJsonObject{{"Property", writeCadProperties(child->record, mode)}});
    object.insert(QStringLiteral("Child"), children);
    return object;
}

bool CJsonParse::buildMatParentsJson(QString& text, int mode, const BOMInfoNode& material,
                                     const BOMInfoNodeArray& parents)
{
    // Only the material is tested. A parent with an empty record still gets an entry, so "Parents"
    // keeps the order and count of the array.
    if (material.record.isEmpty())
        return false;
    QJsonArray parentEntries;
    for (int i = 0; i < parents.count(); ++i)
        parentEntries.append(writeMatEntry(parents.at(i), mode));
    const QJsonObject document{{"Mat", writeMatEntry(material, mode)}, {"Parents", parentEntries}};
    text = QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact));
    return true;
}

bool CJsonParse::buildNodeJson(QString& text, int mode, const BOMInfoNode& node)
{
    // Tests the top record only; descendants with empty records are still written in their places.
    if (node.record.isEmpty())
        return false;
    text = QString::fromUtf8(QJsonDocument(writeCadNode(node, mode)).toJson(QJsonDocument::Compact));
    return true;
}
