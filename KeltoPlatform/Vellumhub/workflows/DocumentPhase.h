#pragma once
#include "foundation/BOMInfoNode.h"
#include "foundation/CBasePropertyEnum.h"
#include "foundation/JsonRes.h"
#include "serverapi/ReplyStep.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class CDocPropertyEnum;
class CFuncHttpsDataProcesser;
class CFuncQHttps;
class QWidget;
class WaitOverlay;

// The save wizard's document phase: the documents the server holds are
// updated, the new ones added in their classes, and once every document of
// the tree is on the server their files are uploaded and related. Its server
// calls run under the overlay over `window`; every failure is shown to the
// user in the wizard's words.
class DocumentPhase {
    Q_DECLARE_TR_FUNCTIONS(DlgSaveToCloud)

public:
    // The document form: each container's fields by container name.
    using DocumentForm = QMap<QString, QVector<JsonRes>>;
    // The identity of the documents a tree holds more than once.
    using DocumentKey = QPair<QString, QString>;
    // Told of each document the phase added, its record holding the server's values.
    using Added = std::function<void(const BOMInfo& record)>;

    DocumentPhase(CFuncQHttps& https, QWidget* window, WaitOverlay& overlay, Added added);
    ~DocumentPhase();

    // Runs the phase on the document step's tree; true when all of it
    // succeeded.
    bool run(BOMInfoNode& tree);
    // The current document form, without the workflow state field.
    bool queryDocumentForm(DocumentForm& form);
    // Every field of the form, containers in name order.
    static QVector<JsonRes> formFields(const DocumentForm& form);
    // Updates the node's document and those below it that the server holds;
    // true when every update went through (all are tried).
    bool updateExistingDocuments(const DocumentForm& form, BOMInfoNode& node);
    bool updateDocument(const QVector<JsonRes>& fields, BOMInfo& record);
    // Whether the document's lifecycle state allows `action` (shown when not).
    static bool checkDocumentLifecycle(int action, const BOMInfo& record);
    // Takes the server's "pubts", lock holder and editing state into the
    // document; false when the document or the server's answer is unusable.
    bool refreshDocumentState(CDocPropertyEnum& document);
    // Appends the document's object for the server: one member per current
    // value, a reference value giving its alias members. An object that lacks
    // a member the server needs ("code", "revision" and "id" for a document
    // the server holds, "doc_classfiy_id" and "name" for a new one) is not
    // appended: false, with those members in `missing`.
    static bool buildDocumentJson(const BOMInfo& record, QJsonArray& objects, QStringList* missing = nullptr);
    // The records of the tree, pre-order, each document once; false (shown)
    // when there is none or one the server does not hold.
    static bool collectSubmittedDocuments(const BOMInfoNode& tree, QVector<BOMInfo>& documents);
    // Drops a record whose code was last seen with the same revision.
    static void removeDuplicateDocuments(QVector<BOMInfo>& documents);
    static bool checkDocumentsExist(const QVector<BOMInfo>& documents);

    // Adds every document of the tree the server does not hold yet. False
    // (shown) when the form names no classification reference or the
    // defaults of new documents cannot be had; a single document that cannot
    // be added is shown and left to the existence check.
    bool addNewDocuments(const DocumentForm& form, BOMInfoNode& tree);
    bool queryDocumentDefaults(const QVector<JsonRes>& fields, PropertyUnitMap& defaults);
    // Adds the record's document in the class its drawing names; true also
    // when there is nothing to add.
    bool addDocument(BOMInfo& record, const QVector<JsonRes>& fields, const JsonRes& classField,
                     const PropertyUnitMap& defaults);
    // The classes of the classification reference, pre-order; empty for a
    // reference that is no tree.
    static bool queryClassificationTree(const JsonRes& classField, QVector<CBasePropertyUnit>& units);
    bool queryClassificationDefaults(const QString& classId, const QVector<JsonRes>& fields, PropertyUnitMap& defaults);
    // The classification field of the form's basic information; an empty
    // definition without one.
    static JsonRes classificationField(const DocumentForm& form);

private:
    // Adds the documents of the node and those below it, pre-order; a
    // document whose code and revision the server was found to hold, or that
    // this pass added, takes those server values instead of a second post.
    void addDocumentsBelow(BOMInfoNode& node, const QVector<JsonRes>& fields, const JsonRes& classField,
                           const PropertyUnitMap& defaults, QMap<DocumentKey, PropertyUnitMap>& saved);
    // Posts a submitDocs body of one object; on success the server's values
    // are in `saved`. Every failure is shown.
    bool postDocument(const QJsonObject& body, int timeoutMs, const QVector<JsonRes>& fields, PropertyUnitMap& saved);
    // The server's values of a submitted document taken into the record,
    // which is then known to the server.
    static void takeSubmittedValues(const PropertyUnitMap& saved, BOMInfo& record);

    CFuncQHttps& m_https;
    QWidget* m_window;
    WaitOverlay& m_overlay;
    ReplyStep m_replyStep;
    Added m_added;
    std::unique_ptr<CFuncHttpsDataProcesser> m_processer;
};
