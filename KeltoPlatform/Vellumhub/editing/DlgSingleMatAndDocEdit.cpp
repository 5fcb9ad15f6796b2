/*
 * Saves a material and a document held in one record, then links them on the server, triggers the
 * write-back and uploads the files. OK runs each view's own slot_clickOK, the outcomes come back
 * through slot_SubmitRes, and the second success starts the chain requestRelation,
 * slot_submitMatAndDocRel, uploadFiles, accept. m_remaining remembers where that chain stopped so
 * that a later OK resumes there, and m_finishing blocks OK and closing while it runs. The views
 * edit their own records, so `record` is current only after a tab change or collectRecord has
 * pulled their values back.
 */
#include "editing/DlgSingleMatAndDocEdit.h"

#include "editing/ViewDocumentEdit.h"
#include "editing/ViewMaterialEdit.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/CadDataStore.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "serverapi/CFuncCommon.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/ReplyCheck.h"
#include "serverapi/ServerCall.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "widgets/CMyBottomButView.h"
#include "widgets/CMyOnlyLableTitleBar.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/DlgMessageBox.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kDlgSingleMatAndDocEditSkinId = 32;
constexpr int kMaterialTab = 0;
constexpr int kDocumentTab = 1;

// The object of `names` from the current values of the record's `kind`;
// false when one of them is empty.
bool identification(const BOMInfo& record, int kind, const QStringList& names, QJsonObject& out)
{
    const CBasePropertyEnum* values = record.enumOf(kind);
    for (const QString& name : names) {
        const QString value = values->group(1).value(name).getValue();
        // On false, `out` keeps the names already inserted: with id "7", code "A1" and an empty
        // revision it holds two entries. buildRelationJson therefore collects into local objects
        // and drops them on failure.
        if (value.isEmpty())
            return false;
        out.insert(name, value);
    }
    return true;
}

void notice(const QString& text)
{
    DlgMessageBox::information(QString(), text);
}

} // namespace

// m_replyStep takes a reference to *m_https, so m_https must stay declared before it in the class,
// because members are built in declaration order. The two views start without a parent and are
// owned by the tab widget once addTab has taken them.
DlgSingleMatAndDocEdit::DlgSingleMatAndDocEdit(QWidget* parent)
    : CMyRoundShadowBGDlg(parent)
    , m_tabs(new QTabWidget(this))
    , m_materialView(new ViewMaterialEdit(true))
    , m_documentView(new ViewDocumentEdit(true))
    , m_https(std::make_unique<CFuncQHttps>(nullptr))
    , m_replyStep(*m_https, this, *DlgLoading_Gen::getInstance())
    , m_processer(std::make_unique<CFuncHttpsDataProcesser>())
{
    setObjectName(QStringLiteral("DlgSingleMatAndDocEdit"));
    m_resizable = true;
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    auto* titleBar = new CMyOnlyLableTitleBar(this);
    titleBar->setTitle(tr("Edit"), SessionStore::instance()->getTenant().tenantName);
    titleBar->setDoubleClickMax(false);
    m_tabs->setObjectName(QStringLiteral("m_TabWidget"));
    // The order of these two calls must match kMaterialTab (0) and kDocumentTab (1), which the tab
    // switching below relies on.
    m_tabs->addTab(m_materialView, tr("Material"));
    m_tabs->addTab(m_documentView, tr("Document"));
    auto* buttons = new CMyBottomButView(this);
    layout->addWidget(titleBar);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    setAutoFillBackground(true);
    SessionStore::loadQss(this, getSkinQssPath(kDlgSingleMatAndDocEditSkinId));
    resize(1055, 720);

    connect(titleBar, &CMyOnlyLableTitleBar::sig_close, this, &DlgSingleMatAndDocEdit::slot_Cancel);
    connect(m_materialView, &ViewMaterialEdit::signal_SubmitRes, this, &DlgSingleMatAndDocEdit::slot_SubmitRes);
    connect(m_documentView, &ViewDocumentEdit::signal_SubmitRes, this, &DlgSingleMatAndDocEdit::slot_SubmitRes);
    connect(buttons, &CMyBottomButView::sig_clickOK, this, &DlgSingleMatAndDocEdit::slot_clickOK);
    connect(buttons, &CMyBottomButView::sig_clickCancel, this, &DlgSingleMatAndDocEdit::slot_clickCancel);
    // Connected after the tabs were added, because adding the first tab already emits
    // currentChanged and the slot would then run before setData has supplied a record.
    connect(m_tabs, &QTabWidget::currentChanged, this, &DlgSingleMatAndDocEdit::slot_CurrentIndexChanged);
}

// Defined here because the unique_ptr members need the complete types, which the header only
// forward-declares.
DlgSingleMatAndDocEdit::~DlgSingleMatAndDocEdit() = default;

void DlgSingleMatAndDocEdit::setData(const BOMInfo& data)
{
    record = data;
    m_documentView->setEnum(record.document());
    m_materialView->setEnum(*record.enumOf(PropKind_Mat));
}

void DlgSingleMatAndDocEdit::slot_CurrentIndexChanged(int index)
{
    // Only the view being left is read back; the view being shown is filled from `record`. That is
    // current for the shown side, because its own edits were stored when the user last left it.
    // Going to index 1 thus stores the material and fills the document form.
    if (index == kDocumentTab) {
        CBasePropertyEnum material;
        m_materialView->getEnum(material);
        record.setEnum(PropKind_Mat, material);
        m_documentView->fillForm(record.document(), false);
    } else if (index == kMaterialTab) {
        CDocPropertyEnum document;
        m_documentView->getEnum(document);
        record.setEnum(PropKind_Doc, document);
        m_materialView->fillForm(*record.enumOf(PropKind_Mat), false);
    }
}

void DlgSingleMatAndDocEdit::slot_clickOK()
{
    // The relation, write-back and upload of an earlier OK are still running.
    if (m_finishing)
        return;
    // Cleared before anything is submitted, because a result that arrives during the calls below
    // can reach finishRemaining through slot_SubmitRes, and the check at the end must see that it
    // did.
    m_relationAsked = false;
    submitMaterialIfNeeded();
    if (!waitForDocumentView()) {
        // The view says why it cannot save the document.
        if (isVisible())
            m_documentView->slot_clickOK();
        return;
    }
    CDocPropertyEnum document;
    m_documentView->getEnum(document);
    // A document needs submitting when it is not yet on the server (isModified() is false for it,
    // whatever the name suggests) or when group 2 holds changed values. The material is tested in
    // the same way.
    if (!document.isModified() || document.hasGroup2()) {
        // Reset before the call so that a success left from an earlier OK cannot be paired with
        // the material's result while this submission is still open.
        documentDone = false;
        m_documentView->slot_clickOK();
        return;
    }
    documentDone = true;
    // A material saved now may have completed a document saved by an earlier
    // OK: then its relation (or the reason it could not be asked for) has
    // the last word, not the unchanged-record path.
    if (materialDone && !m_relationAsked) {
        if (m_remaining != Remaining::Nothing) {
            finishRemaining();
            return;
        }
        // Nothing was submitted and nothing is left over, so the dialog ends as rejected. The base
        // class is called directly because this class's reject() would release the locks a second
        // time.
        releaseLocks();
        CMyRoundShadowBGDlg::reject();
    }
}

// Both callers come with Relation or Upload. Anything but Relation goes straight to the upload, so
// a relation that already went through is not requested again.
void DlgSingleMatAndDocEdit::finishRemaining()
{
    m_relationAsked = true;
    if (m_remaining == Remaining::Relation) {
        // Tab changes store only the view being left, so the record can lag behind the view on
        // screen until this call.
        collectRecord();
        requestRelation(record);
        return;
    }
    m_finishing = true;
    // The guard clears the flag on each way out of uploadFiles; otherwise a failed upload would
    // leave OK and Cancel blocked.
    const auto finished = qScopeGuard([this] { m_finishing = false; });
    uploadFiles();
}

void DlgSingleMatAndDocEdit::submitMaterialIfNeeded()
{
    // If the document tab was showing, this switch also runs slot_CurrentIndexChanged, which
    // stores the document's edits in `record`.
    m_tabs->setCurrentIndex(kMaterialTab);
    CBasePropertyEnum material;
    m_materialView->getEnum(material);
    if (!material.isModified() || material.hasGroup2()) {
        materialDone = false;
        m_materialView->slot_clickOK();
    } else {
        materialDone = true;
    }
}

bool DlgSingleMatAndDocEdit::waitForDocumentView()
{
    m_tabs->setCurrentIndex(kDocumentTab);
    // Hidden, the view never has its first show.
    if (!isVisible())
        return false;
    if (!m_documentView->firstShowEnded()) {
        // The first show is queued, so it can still be pending after the tab switch. The loop also
        // ends on finished, since closing the dialog could otherwise leave it waiting for a signal
        // that no longer comes. That is why visibility is tested again afterwards.
        QEventLoop wait;
        connect(m_documentView, &ViewDocumentEdit::signal_FirstShowEnded, &wait, &QEventLoop::quit);
        connect(this, &QDialog::finished, &wait, &QEventLoop::quit);
        wait.exec();
    }
    return isVisible() && m_documentView->isLoaded();
}

// An empty text means the save succeeded; any other text is the reason it failed. The view is told
// apart by sender(), so this has to be called through the signal: on a direct call the result
// would count as the document's.
void DlgSingleMatAndDocEdit::slot_SubmitRes(QString text)
{
    const bool fromMaterial = sender() == m_materialView;
    bool& done = fromMaterial ? materialDone : documentDone;
    done = text.isEmpty();
    if (!done) {
        notice((fromMaterial ? tr("Submit Material Fail! ") : tr("Submit Document Fail! ")) + text);
        return;
    }
    if (materialDone && documentDone) {
        // Set even when Upload was pending: if the upload failed and the document was then edited
        // and saved again, the chain restarts from the relation with the new values.
        m_remaining = Remaining::Relation;
        finishRemaining();
    }
}

void DlgSingleMatAndDocEdit::collectRecord()
{
    CBasePropertyEnum material;
    m_materialView->getEnum(material);
    record.setEnum(PropKind_Mat, material);
    CDocPropertyEnum document;
    m_documentView->getEnum(document);
    record.setEnum(PropKind_Doc, document);
}

// The document also needs its version, the material does not. `relation` is written only when both
// sides are complete, so on false the caller's object is unchanged.
bool DlgSingleMatAndDocEdit::buildRelationJson(const BOMInfo& data, QJsonObject& relation)
{
    QJsonObject material;
    QJsonObject document;
    if (!identification(data, PropKind_Mat, {QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("revision")},
                        material)
        || !identification(data, PropKind_Doc,
                           {QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("revision"),
                            QStringLiteral("version")},
                           document))
        return false;
    relation = QJsonObject{{QStringLiteral("devPart"), material}, {QStringLiteral("doc"), document}};
    return true;
}

void DlgSingleMatAndDocEdit::requestRelation(const BOMInfo& data)
{
    QJsonObject relation;
    if (!buildRelationJson(data, relation)) {
        // m_remaining stays Relation here, so the next OK tries again once the missing values are
        // there.
        notice(tr("Mat Or Doc Info Incomplete! Build Relation Fail!"));
        return;
    }
    // Stays set after this method returns; slot_submitMatAndDocRel clears it when the reply has
    // been handled.
    m_finishing = true;
    m_replyStep.cover();
    connect(m_https.get(), &CFuncQHttps::sig_RequesResult, this, &DlgSingleMatAndDocEdit::slot_submitMatAndDocRel);
    m_https->postJobSyn(server_call::url(QStringLiteral("/psdm-be/inter/relateM2D")),
                        QJsonObject{{QStringLiteral("data"), QJsonArray{relation}}}, server_call::kTimeoutMs);
}

void DlgSingleMatAndDocEdit::slot_submitMatAndDocRel(int status, QString reply)
{
    // Covers the write-back and upload below as well as the early return. After an unusable reply
    // m_remaining is still Relation, so the next OK repeats the request.
    const auto finished = qScopeGuard([this] { m_finishing = false; });
    if (m_replyStep.take(this,
                         {*m_processer, &CFuncHttpsDataProcesser::analyzeRelateM2DRes, m_processer->relateM2DResCode,
                          m_processer->relateM2DResMessage},
                         status, reply)
        != reply_check::Verdict::Usable)
        return;
    if (!m_processer->relateM2DResSuccess)
        notice(tr("Mat and Doc RelationShip Bulid Fail!  "));
    // Stored before the signal, which carries only a command code and not the record.
    CadDataStore::instance()->setDocWriteBack(record);
    // The plug-in's answer to a write-back tells nothing about its outcome;
    // a missing answer or a broken link is reported by the main window.
    emit sig_WriteBack(PipeCmd_WriteDocument);
    // Set before uploading, so that after a failed upload the next OK skips the relation and the
    // write-back.
    m_remaining = Remaining::Upload;
    uploadFiles();
}

void DlgSingleMatAndDocEdit::uploadFiles()
{
    const CFuncCommon::FilesSubmission outcome = CFuncCommon::instance()->submitDocsWithFiles({record});
    if (outcome == CFuncCommon::FilesSubmission::Failed)
        return;
    m_remaining = Remaining::Nothing;
    // Related and written back, the document has no file to upload (the
    // user was told): the next OK finds nothing left and ends the dialog.
    if (outcome == CFuncCommon::FilesSubmission::NothingToUpload)
        return;
    // accept() is not overridden, unlike reject(), so the locks have to be released here first.
    releaseLocks();
    accept();
}

void DlgSingleMatAndDocEdit::releaseLocks()
{
    m_materialView->unlockOnClose();
    m_documentView->unlockOnClose();
}

void DlgSingleMatAndDocEdit::slot_Cancel()
{
    reject();
}

void DlgSingleMatAndDocEdit::slot_clickCancel()
{
    reject();
}

// The title bar and Cancel both end here, and so does the Escape key, for which QDialog calls
// reject().
void DlgSingleMatAndDocEdit::reject()
{
    // Halfway through relating, writing back and uploading, leaving would
    // release the locks under a running submission.
    if (m_finishing)
        return;
    releaseLocks();
    CMyRoundShadowBGDlg::reject();
}
