#pragma once
#include "serverapi/CJsonParse.h"

#include "foundation/BOMInfoNode.h"
#include "foundation/CBasePropertyUnitNode.h"
#include "foundation/JsonRes.h"
#include "foundation/TenatInfo.h"
#include "serverapi/BillContainerKeys.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <initializer_list>

// Turns the PLM server's reply texts into client data. Each analyzer parses
// one reply into the inherited document, checks its envelope
// (`checkResultCode`) and fills its own result slot: public members named
// after the analyzer without "analyze" (`analyzeCommonResult` fills
// `commonCode` and `commonMessage`). A slot changes only when its analyzer
// runs, so results of several requests live side by side.
//
// A caller that got the transport result (code, reply text) of a request:
//   1. code != 200: showRequestError(code, "") and stop;
//   2. analyzer(reply) false: showAnalysisError(reply, "") and stop;
//   3. slot code != 200: showResultError(slot message, reply) and stop;
//   4. reads the slot.
//
// An analyzer is written as
//   bool CFuncHttpsDataProcesser::analyzeAttrMaps(const QString& reply)
//   {
//       const ReplyState state = readReply(reply, attrMapsCode, attrMapsMessage);
//       if (state != ReplyState::Accepted)
//           return state == ReplyState::Refused;
//       ...extract "data" into attrMaps; return whether it had the expected shape
//   }
class CFuncHttpsDataProcesser : public CJsonParse {
    Q_OBJECT
public:
    CFuncHttpsDataProcesser();
    ~CFuncHttpsDataProcesser() override;

    // The common envelope check. False when `root` is no object, has neither
    // "code" nor "errorCode", or is an "errorCode" failure; otherwise true,
    // with `code` set (200 is success) and `message` set where the reply
    // carries one for a failure.
    bool checkResultCode(const JsonValue& root, int& code, QString& message) const;
    // Parses the reply and checks its envelope into the common slot; true
    // also when the server refused (commonCode != 200).
    bool analyzeCommonResult(const QString& reply);

    // The three error reports: a modal message box, then one log line. The
    // reply texts they log have their credentials masked.
    void showRequestError(int code, const QString& context) const;
    void showAnalysisError(const QString& reply, const QString& context) const;
    void showResultError(const QString& message, const QString& reply) const;

    // Rebuilds `units` from the flat key-to-text map of one object: each
    // reference field (control type 55) present in `values` becomes one unit
    // carrying its companion values as sub-values; every other key becomes a
    // plain unit.
    static void fillUnitsFromJson(const QVector<JsonRes>& fields, const QMap<QString, QString>& values,
                                  QMap<QString, CBasePropertyUnit>& units);

    // The common slot.
    int commonCode = 0;
    QString commonMessage;

    // Record lists and pages. `kind` is the record kind (2 document, 4 material)
    // under which a row's fields are stored.
    bool analyzeMatsDetail(const QString& text);
    bool analyzePageRecords(const QString& text, int kind);
    bool analyzeRecordList(const QString& text, int kind);
    bool analyzeEBomList(const QString& text);
    bool analyzeSolutionList(const QString& text);
    bool analyzeRefGridData(const QString& text);

    // UI metadata: forms, list columns and search conditions.
    bool analyzeBillMeta(const QString& text);
    bool analyzeBillMetaCustom(const QString& text);
    bool analyzeBillViewModel(const QString& text);
    bool analyzeBillViewModelGds(const QString& text);
    bool analyzeSearchSolution(const QString& text);

    // Configuration, permissions, locks and single-object maps.
    bool analyzeAttrMaps(const QString& text);
    bool analyzeFileServerConfig(const QString& text);
    bool analyzeFunctionPermissions(const QString& text);
    bool analyzeTenantList(const QString& text);
    bool analyzeMatDetail(const QString& text);
    bool analyzeDocInitData(const QString& text);
    bool analyzeBillAdd(const QString& text);
    bool analyzeClassifyChange(const QString& text);
    bool analyzeDocsBizLock(const QString& text);
    bool analyzeMatsBizLock(const QString& text);
    bool analyzeDefineList(const QString& text);

    // Trees and documents with their files.
    bool analyzeEBomTree(const QString& text);
    bool analyzeDbomTrees(const QString& text);
    bool analyzeClassifyTree(const QString& text);
    bool analyzeRefTreeData(const QString& text);
    bool analyzeDocDetail(const QString& text);
    bool analyzeDocFilesState(const QString& text);
    bool analyzeDownloadResult(const QString& text);

    // System parameters, reference metadata, lifecycle rules, login and the
    // results of submissions.
    bool analyzeSysConfig(const QString& text);
    bool analyzeRefMeta(const QString& text);
    bool analyzeLcTemplatesStAuth(const QString& text);
    bool analyzeLoginRes(const QString& text);
    bool analyzeSubmitDocsRes(const QString& text);
    bool analyzeSubmitEBomRes(const QString& text);
    bool analyzeSubmitDocFilesRes(const QString& text);
    bool analyzeRelateM2DRes(const QString& text);
    bool analyzeSubmitDevPartRes(const QString& text);

    // The key-to-text map of an object; empty for any other value.
    static TextMap mapOf(const JsonValue& value);

    // The containers the UI metadata analyzers look for.
    BillContainerKeys billContainerKeys;

    // Result slots of the record list and page analyzers.
    int matsDetailCode = 0;
    QString matsDetailMessage;
    QVector<TextMap> matsDetail;
    int pageRecordsCode = 0;
    QString pageRecordsMessage;
    QVector<BOMInfo> pageRecords;
    // The page map of the last page or search result: every member of its
    // "data" that is not a list, as text.
    TextMap pageInfo;
    int recordListCode = 0;
    QString recordListMessage;
    QVector<BOMInfo> recordList;
    int eBomListCode = 0;
    QString eBomListMessage;
    QVector<TextMap> eBomList;
    int solutionListCode = 0;
    QString solutionListMessage;
    QVector<TextMap> solutionList;
    int refGridDataCode = 0;
    QString refGridDataMessage;
    QVector<CBasePropertyUnit> refGridRows;

    // Result slots of the UI metadata analyzers.
    int billMetaCode = 0;
    QString billMetaMessage;
    int billMetaColumns = 0;
    QStringList billMetaCaptions;
    QMap<QString, QVector<JsonRes>> billMetaGroups;
    int billMetaCustomCode = 0;
    QString billMetaCustomMessage;
    int billMetaCustomColumns = 0;
    QStringList billMetaCustomCaptions;
    QMap<QString, QVector<JsonRes>> billMetaCustomGroups;
    int billViewModelCode = 0;
    QString billViewModelMessage;
    QVector<JsonRes> billViewModelFields;
    TextMap billViewModelMap;
    int billViewModelGdsCode = 0;
    QString billViewModelGdsMessage;
    QVector<JsonRes> billViewModelGdsFields;
    TextMap billViewModelGdsMap;
    int searchSolutionCode = 0;
    QString searchSolutionMessage;
    QVector<JsonRes> searchSolutionFields;

    // Result slots of the configuration, permission, lock and map analyzers.
    int attrMapsCode = 0;
    QString attrMapsMessage;
    AttrMap attrMaps;
    int fileServerConfigCode = 0;
    QString fileServerConfigMessage;
    QString fileServerConfig;
    int functionPermissionsCode = 0;
    QString functionPermissionsMessage;
    QMap<QString, QStringList> functionPermissions;
    int tenantListCode = 0;
    QString tenantListMessage;
    QVector<TenatInfo> tenantList;
    int matDetailCode = 0;
    QString matDetailMessage;
    TextMap matDetail;
    int docInitDataCode = 0;
    QString docInitDataMessage;
    TextMap docInitData;
    int billAddCode = 0;
    QString billAddMessage;
    TextMap billAdd;
    int classifyChangeCode = 0;
    QString classifyChangeMessage;
    TextMap classifyChange;
    int docsBizLockCode = 0;
    QString docsBizLockMessage;
    int docsLockCode = 0;
    TextMap docsBizLock;
    int matsBizLockCode = 0;
    QString matsBizLockMessage;
    int matsLockCode = 0;
    TextMap matsBizLock;
    int defineListCode = 0;
    QString defineListMessage;
    QStringList defineList;

    // Result slots of the tree and document-file analyzers.
    int eBomTreeCode = 0;
    QString eBomTreeMessage;
    BOMInfoNode eBomTree;
    int dbomTreesCode = 0;
    QString dbomTreesMessage;
    BOMInfoNode dbomTree;
    int classifyTreeCode = 0;
    QString classifyTreeMessage;
    CBasePropertyUnitNode classifyTree;
    int refTreeDataCode = 0;
    QString refTreeDataMessage;
    CBasePropertyUnitNode refTree;
    int docDetailCode = 0;
    QString docDetailMessage;
    TextMap docDetail;
    QVector<DocFileMap> docDetailFiles;
    int docFilesStateCode = 0;
    QString docFilesStateMessage;
    QVector<TextMap> docStates;
    QMap<int, QVector<DocFileMap>> docStateFiles;
    int downloadResultCode = 0;
    QString downloadResultMessage;
    BOMInfo relatedDocs;
    // The materials the server could not answer for, each as its key-to-text map.
    QVector<TextMap> downloadResultFailed;

    // Result slots of the configuration, reference, lifecycle, login and
    // submission result analyzers.
    int sysConfigCode = 0;
    QString sysConfigMessage;
    TextMap sysConfig;
    int refMetaCode = 0;
    QString refMetaMessage;
    int refMetaKind = 0;
    QVector<JsonRes> refMetaColumns;
    int lcTemplatesStAuthCode = 0;
    QString lcTemplatesStAuthMessage;
    QMap<QString, QMap<QString, QStringList>> lcTemplatesStAuth;
    int loginResCode = 0;
    QString loginResMessage;
    QString loginResAccessToken;
    QString loginResWbat;
    QString loginResTenantId;
    QString loginResUserId;
    int submitDocsResCode = 0;
    QString submitDocsResMessage;
    bool submitDocsResSuccess = false;
    TextMap submitDocsResFields;
    int submitEBomResCode = 0;
    QString submitEBomResMessage;
    bool submitEBomResSuccess = false;
    // The lines the server refused, each as its key-to-text map.
    QVector<TextMap> submitEBomResFailed;
    int submitDocFilesResCode = 0;
    QString submitDocFilesResMessage;
    bool submitDocFilesResSuccess = false;
    int relateM2DResCode = 0;
    QString relateM2DResMessage;
    bool relateM2DResSuccess = false;
    int submitDevPartResCode = 0;
    QString submitDevPartResMessage;
    bool submitDevPartResSuccess = false;
    TextMap submitDevPartResFields;

protected:
    // What the shared steps of an analyzer found in a reply.
    enum class ReplyState {
        Unreadable, // no JSON, or the envelope check failed: the analyzer returns false
        Refused,    // the server reports a failure code: the analyzer returns true, results untouched
        Accepted,   // code 200: the analyzer extracts its results
    };
    // Parses `reply` into the document and checks its envelope into a slot's
    // code and message.
    ReplyState readReply(const QString& reply, int& code, QString& message);

    const QString requestErrorText;
    const QString analysisErrorText;
    const QString resultErrorText;

private:
    // Present with a value: neither absent nor null.
    static bool isPresent(const JsonValue* member);
    // The entries of a list of failures: each object as its key-to-text map,
    // any other value as its text under "message".
    static QVector<TextMap> failureEntries(const JsonValue& list);
    // The member reached from `root` through `names`, one member after the
    // other; null when one is missing.
    static const JsonValue* memberAt(const JsonValue& root, std::initializer_list<const char*> names);
    // "data" when it is a non-empty array whose first element is an object:
    // that element; otherwise null.
    const JsonValue* firstDataObject() const;
    // The object that the path reader reads for "data" (itself, or the first
    // element of an array), or null.
    const JsonValue* dataObject() const;
    // The entry the submission results describe: the first of "data"."add"
    // when it has one, else of "data"."update", else of `fallback` below
    // "data" (none when empty).
    bool readSubmittedEntry(const char* fallback, TextMap& fields) const;

    bool readDetailMap(const QString& text, int& code, QString& message, TextMap& map);
    bool readBizLock(const QString& text, int& code, QString& message, int& lockCode, TextMap& lock);
    bool readBillViewModel(const QString& text, const QString& listKey, int& code, QString& message,
                           QVector<JsonRes>& fields, TextMap& viewModel);
    bool readBillForm(const QString& text, const QStringList& groupKeys, int& code, QString& message,
                      int& columns, QStringList& captions, QMap<QString, QVector<JsonRes>>& groups);

    // A document's files: its "docFileList" entries and the "shadow" entries
    // that belong to its main file. False when either list is no array.
    static bool readDocFiles(const JsonValue& document, QVector<DocFileMap>& files);
    // A unit node with its subtree; false when the subtree has more than
    // `levels` levels (kMaxTreeDepth from the top).
    static bool buildUnitNode(const JsonValue& object, CBasePropertyUnitNode& node, int levels);
    // A unit node under `root` for each element of the array `elements`;
    // false, with `root` emptied, when a subtree is too deep.
    static bool appendUnitNodes(const JsonValue& elements, CBasePropertyUnitNode& root);
    // Appends the first `count` children of a tree object under `parent`,
    // with their properties of `kind` (4 material, 2 document); false when
    // the children's subtrees have more than `levels` levels.
    static bool appendBomChildren(BOMInfoNode& parent, const JsonValue& object, int count, int kind, int levels);
};
