#pragma once
#include "foundation/BOMInfoNode.h"
#include "foundation/CBasePropertyEnum.h"
#include "foundation/JsonRes.h"
#include "foundation/LifeStaCheckItem.h"
#include "serverapi/ReplyStep.h"
#include "widgets/CMyRoundShadowBGDlg.h"

#include <QJsonArray>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVector>

#include <memory>

class CDocPropertyEnum;
class CFuncHttpsDataProcesser;
class CFuncQHttps;
class QStackedWidget;
class ViewSaveDocSubmit;
class ViewSaveEbomSubmit;
class ViewSaveTitleBar;

// The save-to-server wizard for the drawing or model the plug-in has just
// sent: the EBOM step, then the document step, under a step title bar. It
// hands the tree from one step to the other through the CAD data store and
// asks the CAD program, through sig_WriteBack, to write edited materials and
// documents back. Deletes itself when it closes; while it waits for one of
// its pages or a dialog runs over it, closing it does nothing, since the
// waiting code would return into a deleted wizard.
class DlgSaveToCloud : public CMyRoundShadowBGDlg {
    Q_OBJECT

public:
    explicit DlgSaveToCloud(QWidget* parent = nullptr);
    ~DlgSaveToCloud() override;

    // The document step's tree: the root, and below it each item the
    // drawing itself holds (CAD mark on its material) with a named main
    // file; an item without one is dropped with its subtree.
    static void buildDocTree(const BOMInfoNode& ebom, BOMInfoNode& out);

    // The checks before the EBOM is posted; true when it may be. Failures are
    // shown to the user.
    bool PreSubmitEbom(BOMInfoNode& tree);
    // Appends "<path>  material is not Exit In PLM ,Please Add First!" for
    // the node and each descendant the server does not hold.
    bool checkMaterialsExist(const BOMInfoNode& node, QStringList& errors);
    // Takes the server's lifecycle template and state of the tree's materials
    // of other users into their records.
    void queryMaterialsLifecycle(BOMInfoNode& root);
    void collectLifecycleItems(const BOMInfoNode& node, QVector<LifeStaCheckItem>& items);
    // The node a tree position names; null when it leaves the tree.
    static BOMInfoNode* nodeAtIndexPath(BOMInfoNode& root, const QString& path);
    // Posts the EBOM; its reply comes to slot_SubmitEbomRes.
    void submitEbom(const BOMInfoNode& tree);

    // The document form: each container's fields by container name.
    using DocumentForm = QMap<QString, QVector<JsonRes>>;
    // The identity of the documents a tree holds more than once.
    using DocumentKey = QPair<QString, QString>;

    // The document phase: the documents the server holds are updated, the
    // new ones added in their classes (each written back into the drawing),
    // and once every document of the document step is on the server their
    // files are uploaded and related. Closes the wizard when all of it
    // succeeded; otherwise it stays open on the document step, every failure
    // shown.
    void submitDocuments();
    // The current document form, without the workflow state field.
    bool queryDocumentForm(DocumentForm& form);
    // Every field of the form, containers in name order.
    static QVector<JsonRes> formFields(const DocumentForm& form);
    // Updates the node's document and those below it that the server holds;
    // true when every update went through (all are tried).
    bool updateExistingDocuments(const DocumentForm& form, BOMInfoNode& node);
    bool updateDocument(const QVector<JsonRes>& fields, BOMInfo& record);
    // Whether the document's lifecycle state allows `action` (shown when not).
    bool checkDocumentLifecycle(int action, const BOMInfo& record);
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
    bool collectSubmittedDocuments(const BOMInfoNode& tree, QVector<BOMInfo>& documents);
    // Drops a record whose code was last seen with the same revision.
    static void removeDuplicateDocuments(QVector<BOMInfo>& documents);
    bool checkDocumentsExist(const QVector<BOMInfo>& documents);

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
    bool queryClassificationTree(const JsonRes& classField, QVector<CBasePropertyUnit>& units);
    bool queryClassificationDefaults(const QString& classId, const QVector<JsonRes>& fields,
                                     PropertyUnitMap& defaults);
    // The classification field of the form's basic information; an empty
    // definition without one.
    static JsonRes classificationField(const DocumentForm& form);

signals:
    void sig_WriteBack(int code);

public slots:
    void slot_DocClicked();
    void slot_EbomClicked();
    void slot_Close();
    void slot_Submit();
    void slot_MatEditFinish(bool flag);
    void slot_DocEditFinish(bool flag);
    void slot_SubmitEbomRes(int code, QString str);

protected:
    void reject() override;

private:
    // While one lives, the wizard is waiting in a nested loop.
    class Waiting {
    public:
        explicit Waiting(DlgSaveToCloud& wizard) : m_wizard(wizard) { ++m_wizard.m_waits; }
        ~Waiting() { --m_wizard.m_waits; }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        DlgSaveToCloud& m_wizard;
    };

    bool mayClose() const;
    // Lists the lines in the error table, waiting for the user.
    static void showErrorList(const QStringList& lines);
    void waitForDocumentQuery();
    // The EBOM step's links searched on the server again, so that lines an
    // earlier post applied are updated, not added twice, and links it
    // removed are not deleted again.
    void searchLinksAgain();
    // The lines of the EBOM that the server refused, by their place in the
    // EBOM step's tree.
    QStringList refusedLines() const;
    // After the EBOM: the document step shown, its documents submitted.
    void continueWithDocuments();
    // Adds the documents of the node and those below it, pre-order; a
    // document whose code and revision the server was found to hold, or that
    // this pass added, takes those server values instead of a second post.
    void addDocumentsBelow(BOMInfoNode& node, const QVector<JsonRes>& fields, const JsonRes& classField,
                           const PropertyUnitMap& defaults, QMap<DocumentKey, PropertyUnitMap>& saved);
    // Posts a submitDocs body of one object; on success the server's values
    // are in `saved`. Every failure is shown.
    bool postDocument(const QJsonObject& body, int timeoutMs, const QVector<JsonRes>& fields,
                      PropertyUnitMap& saved);
    // The server's values of a submitted document taken into the record,
    // which is then known to the server.
    static void takeSubmittedValues(const PropertyUnitMap& saved, BOMInfo& record);

    ViewSaveTitleBar* m_titleBar;
    QStackedWidget* m_stack;
    ViewSaveDocSubmit* m_docStep;
    ViewSaveEbomSubmit* m_ebomStep;
    std::unique_ptr<CFuncQHttps> m_https;
    ReplyStep m_replyStep;
    std::unique_ptr<CFuncHttpsDataProcesser> m_processer;
    int m_waits = 0;
    // An EBOM was posted in this wizard; whatever came of it, the server's
    // links may no longer be those the EBOM step found.
    bool m_ebomPosted = false;
};
