#pragma once
#include "foundation/BOMInfo.h"
#include "serverapi/ReplyStep.h"
#include "widgets/CMyRoundShadowBGDlg.h"

#include <QJsonObject>

#include <memory>

class CFuncHttpsDataProcesser;
class CFuncQHttps;
class QTabWidget;
class ViewDocumentEdit;
class ViewMaterialEdit;

// "Edit": the material and the document of one CAD model in two tabs. OK
// submits what changed (material first), relates the material to the
// document on the server, has the CAD side write the document's values back
// (sig_WriteBack 110) and uploads the document's files; success accepts. A
// failing step leaves the dialog open with what succeeded kept, so the next
// OK submits only what still needs it, then relates, writes back and uploads
// what an earlier OK could not. Every way out releases the locks the
// views took, material first; a lock that was refused is never released.
//
// Use: setData(record), connect sig_WriteBack, exec().
class DlgSingleMatAndDocEdit : public CMyRoundShadowBGDlg {
    Q_OBJECT

public:
    explicit DlgSingleMatAndDocEdit(QWidget* parent = nullptr);
    ~DlgSingleMatAndDocEdit() override;

    void setData(const BOMInfo& record);

    // The relation request's one element: "devPart" and "doc" from the
    // record's identifying values; false when either is incomplete.
    static bool buildRelationJson(const BOMInfo& record, QJsonObject& relation);

signals:
    void sig_WriteBack(int code);

public slots:
    void slot_SubmitRes(QString text);
    void slot_Cancel();
    void slot_clickOK();
    void slot_clickCancel();
    void slot_submitMatAndDocRel(int status, QString reply);
    void slot_CurrentIndexChanged(int index);
    // Releases the views' locks, then rejects.
    void reject() override;

private:
    // Runs the material view's OK when the material needs a submission.
    void submitMaterialIfNeeded();
    // Shows the document tab and waits until its view's first show has run;
    // false when it could not load or lock the document, or the dialog closed.
    bool waitForDocumentView();
    // Stores both views' records into the record.
    void collectRecord();
    void requestRelation(const BOMInfo& record);
    // Uploads and relates the document's files; success releases the locks
    // and accepts.
    void uploadFiles();
    // Runs what a failure left of the steps after both saves.
    void finishRemaining();
    void releaseLocks();

    // What is left to do once both saves went through.
    enum class Remaining { Nothing, Relation, Upload };

    BOMInfo record;
    QTabWidget* m_tabs;
    ViewMaterialEdit* m_materialView;
    ViewDocumentEdit* m_documentView;
    bool materialDone = false;
    bool documentDone = false;
    // The relation request, the write-back and the upload are running: OK
    // and the ways out wait for them.
    bool m_finishing = false;
    // This OK has asked for the relation (sent or refused as incomplete).
    bool m_relationAsked = false;
    // Left by a relation request or an upload that failed: the next OK runs
    // it, instead of closing as if there were nothing to do.
    Remaining m_remaining = Remaining::Nothing;
    std::unique_ptr<CFuncQHttps> m_https;
    ReplyStep m_replyStep;
    std::unique_ptr<CFuncHttpsDataProcesser> m_processer;
};
