// CFuncCommon: reference rows of forms.
#include "foundation/BOMInfoNode.h"
#include "foundation/CBasePropertyEnum.h"
#include "foundation/CBasePropertyUnitNode.h"
#include "foundation/CFuncQHttps.h"
#include "serverapi/CFuncCommon.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/ReplyCheck.h"
#include "serverapi/ServerCall.h"
#include "widgets/DlgMessageBox.h"

#include <QUrl>

namespace {

// "refer" does not tell a tree from a list, so a field accepted here still needs queryRefKind to
// learn which rows request fits.
bool isReferenceField(const JsonRes& field)
{
    for (const char* control : {"refer", "treerefer", "listrefer"}) {
        if (field.iControlType == CJsonParse::controlTypeCode(QLatin1String(control)))
            return true;
    }
    return false;
}

// Both requests carry the code percent-encoded: a code holding "&" or "+"
// would otherwise name another reference.
QString encodedRefCode(const JsonRes& field)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(field.cRefType));
}

} // namespace

// The result follows the order of the map's names, not that of the form's fields. A field whose
// item name and one extra name both occur in the map is listed twice; loadRefData then requests
// its rows twice, and the second successful load replaces the first.
QVector<JsonRes> CFuncCommon::selectRefFields(const AttrMap& attrMap, const QVector<JsonRes>& fields)
{
    QVector<JsonRes> selected;
    for (const auto& areas : attrMap) {
        for (const auto& names : areas) {
            for (auto name = names.cbegin(); name != names.cend(); ++name) {
                for (const JsonRes& field : fields) {
                    if (isReferenceField(field)
                        && (field.cItemName == name.key() || field.extraMap.contains(name.key())))
                        selected.append(field);
                }
            }
        }
    }
    return selected;
}

bool CFuncCommon::loadRefData(const QString& metaPrefix, const QString& dataUrl, const AttrMap& attrMap,
                              const QVector<JsonRes>& fields, RefData& refData)
{
    for (const JsonRes& field : selectRefFields(attrMap, fields)) {
        QVector<CBasePropertyUnit> rows;
        // A field that fails gets no entry at all, so matchRefValues passes over it and its
        // property keeps the value it had.
        if (loadRefRows(metaPrefix, dataUrl, field, rows))
            refData.insert(field, rows);
    }
    return true;
}

bool CFuncCommon::loadRefRows(const QString& metaPrefix, const QString& dataUrl, const JsonRes& field,
                              QVector<CBasePropertyUnit>& rows)
{
    // The kind comes from the server's description of the reference, not from the field's own
    // control type. It has to be known first, because trees and lists are requested with different
    // parameters and analyzed by different methods.
    int kind = 0;
    if (!queryRefKind(metaPrefix, field, kind))
        return false;
    const bool tree = kind == CJsonParse::controlTypeCode(QStringLiteral("treerefer"));
    if (!tree && kind != CJsonParse::controlTypeCode(QStringLiteral("listrefer"))) {
        DlgMessageBox::information(QString(), tr("Unsupport UI type"));
        return false;
    }
    return queryRefRows(dataUrl, field, tree, rows);
}

bool CFuncCommon::queryRefKind(const QString& metaPrefix, const JsonRes& field, int& kind)
{
    QString reply;
    const int status = transport.getSync(metaPrefix + encodedRefCode(field), server_call::kTimeoutMs, reply);
    reply_check::Reading reading(processer, &CFuncHttpsDataProcesser::analyzeRefMeta, processer.refMetaCode,
                                 processer.refMetaMessage);
    reading.analysisContext = tr("UI Ref Analysis Fail:") + field.cShowCaption;
    reading.resultPrefix = tr("UI Ref Result Fail:");
    if (!reply_check::passes(reading, status, reply))
        return false;
    // Written after the reply has passed, so on failure the caller's value is unchanged.
    kind = processer.refMetaKind;
    return true;
}

bool CFuncCommon::queryRefRows(const QString& dataUrl, const JsonRes& field, bool tree,
                               QVector<CBasePropertyUnit>& rows)
{
    // The list request asks for page 1 with up to 100000 rows, and no further page is requested
    // after it. The tree request uses its own paging values.
    const QString url = dataUrl + QStringLiteral("?refUrl=") + encodedRefCode(field)
        + (tree ? QStringLiteral("&refType=tree&pageIndex=0&pageSize=0")
                : QStringLiteral("&refType=grid&pageIndex=1&pageSize=100000"));
    QString reply;
    const int status = transport.getSync(url, server_call::kTimeoutMs, reply);
    // The analysis method and the code and message it is judged by must belong to the same kind of
    // reply, so all three are chosen by `tree`.
    reply_check::Reading reading(
        processer, tree ? &CFuncHttpsDataProcesser::analyzeRefTreeData : &CFuncHttpsDataProcesser::analyzeRefGridData,
        tree ? processer.refTreeDataCode : processer.refGridDataCode,
        tree ? processer.refTreeDataMessage : processer.refGridDataMessage);
    reading.analysisContext = tr("Data Ref Analysis Fail:") + field.cShowCaption;
    reading.resultPrefix = tr("Data Ref Result Fail:");
    if (!reply_check::passes(reading, status, reply))
        return false;
    // The caller's rows are touched once the reply has passed, so a failed request leaves them as
    // they were.
    rows.clear();
    if (tree)
        processer.refTree.collectUnits(rows);
    else
        rows = processer.refGridRows;
    return true;
}

// For a field "dept" whose extraMap gives "dept" the column "name", a property "dept" with the
// value "Sales" is replaced by the row whose "name" is "Sales". The other columns of that row,
// such as its id, then travel with the property as sub-values. A value that no row matches stays
// as it is.
void CFuncCommon::matchRefValues(const RefData& refData, CBasePropertyEnum& properties)
{
    for (auto entry = refData.cbegin(); entry != refData.cend(); ++entry) {
        const JsonRes& field = entry.key();
        QString foundName = field.cItemName;
        CBasePropertyUnit property;
        bool found = properties.getProperty(foundName, property);
        // The extra names are tried when the item name finds nothing, and the first one present
        // wins. `foundName` remembers it, since the property has to be removed under the name it
        // was found by.
        for (auto extra = field.extraMap.cbegin(); !found && extra != field.extraMap.cend(); ++extra) {
            foundName = extra.key();
            found = properties.getProperty(foundName, property);
        }
        if (!found || property.getValue().isEmpty())
            continue;
        const QString matchColumn = field.extraMap.value(field.cItemName, QStringLiteral("name"));
        // Each row is copied because it is changed below, while `refData` serves all nodes of a
        // tree. The comparison uses the value read before the loop, so a replacement does not
        // affect what later rows are compared with.
        for (CBasePropertyUnit row : entry.value()) {
            if (row.subValue(matchColumn) != property.getValue())
                continue;
            // The aliases are set before the value is read, because the next line asks for the
            // sub-value by the field's item name, which extraMap can tie to a column of another
            // name.
            row.setAliases(field.extraMap);
            row.setValue(row.subValue(field.cItemName));
            // A property found under an extra name moves to the item name; without the removal
            // both would remain in the collection.
            properties.removeProperty(foundName);
            properties.setProperty(field.cItemName, row);
        }
    }
}

void CFuncCommon::matchRefValuesTree(int kind, const RefData& refData, BOMInfoNode& node)
{
    // A node without a collection of this kind is passed over, but its children are still visited.
    if (CBasePropertyEnum* collection = node.record.enumOf(kind))
        matchRefValues(refData, *collection);
    for (BOMInfoNode* child : node.children())
        matchRefValuesTree(kind, refData, *child);
}
