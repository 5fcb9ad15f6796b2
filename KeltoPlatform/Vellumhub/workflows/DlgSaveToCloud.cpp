/*
 * Runs a two-step wizard that submits an EBOM and then its documents. Each step hands its tree to
 * the other through CadDataStore when the page changes. A submit checks the EBOM tree, posts it,
 * and continues in slot_SubmitEbomRes when the answer arrives; from there the document step is
 * shown and DocumentPhase runs on its tree. m_links must be complete before a post and is emptied
 * by it, so a fresh search has to come between two posts. m_waits counts the running waits and
 * blocks both closing and a second submit while it is above zero.
 */
#include "workflows/DlgSaveToCloud.h"

#include "foundation/CFuncQHttps.h"
#include "foundation/CadDataStore.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "serverapi/WaitOverlay.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "widgets/DlgErrorTipTable.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/DlgMessageBox.h"
#include "workflows/DocumentPhase.h"
#include "workflows/EbomCheck.h"
#include "workflows/EbomSubmission.h"
#include "workflows/ViewSaveDocSubmit.h"
#include "workflows/ViewSaveEbomSubmit.h"
#include "workflows/ViewSaveTitleBar.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <glog/logging.h>

namespace {

constexpr int kTitleBarSkinId = 18;
constexpr int kEbomPage = 0;
constexpr int kDocPage = 1;

bool hasNamedMainFile(const BOMInfo& record)
{
    return !record.document().mainFile().value(QStringLiteral("fileFullName")).isEmpty();
}

// copyDrawnChildren and restoreEbomLines both rely on this test. It has to select the same lines
// in both, or the positions in the document tree no longer match the EBOM lines they came from.
bool isDrawn(const BOMInfoNode& line)
{
    return line.record.enumFlagBit0(PropKind_Mat) && hasNamedMainFile(line.record);
}

// Copies records into fresh nodes, level by level. With children A (drawn), B (not drawn) and C
// (drawn), the copy holds A and C, and nothing below B is visited.
void copyDrawnChildren(const BOMInfoNode& from, BOMInfoNode& to)
{
    for (const BOMInfoNode* child : from.children()) {
        if (!isDrawn(*child))
            continue;
        BOMInfoNode* kept = to.appendChild(BOMInfoNode());
        kept->record = child->record;
        copyDrawnChildren(*child, *kept);
    }
}

// The document tree with every EBOM line in its place: the CAD program writes
// a drawing's detail rows by their position among the node's children, so a
// line without a drawing of its own must not be left out. Drawn lines take
// the document step's records, in the order copyDrawnChildren kept them.
void restoreEbomLines(const BOMInfoNode& ebom, const BOMInfoNode& documents, BOMInfoNode& out)
{
    out.clearChildren();
    out.record = documents.record;
    const QVector<BOMInfoNode*> drawn = documents.children();
    int next = 0;
    for (const BOMInfoNode* line : ebom.children()) {
        BOMInfoNode* kept = out.appendChild(BOMInfoNode());
        // For EBOM lines A, B, C with only B undrawn, the document children are A' and C'. A takes
        // index 0, B is copied from the EBOM without advancing next, and C takes index 1, so the
        // result is A', B, C'. If the document children run out, the remaining drawn lines keep
        // their EBOM copy.
        if (isDrawn(*line) && next < drawn.size())
            restoreEbomLines(*line, *drawn.at(next++), *kept);
        else
            *kept = *line;
    }
}

} // namespace

// The three helpers hold a reference to *m_https. It is declared before them, so it is built first
// and destroyed last; that order in the class must stay.
DlgSaveToCloud::DlgSaveToCloud(QWidget* parent)
    : CMyRoundShadowBGDlg(parent)
    , m_https(std::make_unique<CFuncQHttps>(nullptr))
    , m_ebomCheck(std::make_unique<EbomCheck>(*m_https, this, *DlgLoading_Gen::getInstance()))
    , m_ebomSubmission(std::make_unique<EbomSubmission>(*m_https, this, *DlgLoading_Gen::getInstance()))
    , m_documentPhase(std::make_unique<DocumentPhase>(*m_https, this, *DlgLoading_Gen::getInstance(),
                                                      [this](const BOMInfo& record) { takeAddedDocument(record); }))
{
    int screenWidth = 0;
    int screenHeight = 0;
    SessionStore::instance()->getScreenSize(screenWidth, screenHeight);
    // Sixty percent of the screen's width and seventy of its height: 1920 by 1080 gives 1152 by
    // 756.
    resize(static_cast<int>(screenWidth * 0.6), static_cast<int>(screenHeight * 0.7));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(10, 10, 10, 10);
    m_resizable = true;
    setAttribute(Qt::WA_DeleteOnClose);

    m_titleBar = new ViewSaveTitleBar();
    m_titleBar->setSubTitle(SessionStore::instance()->getTenant().tenantName);
    layout->addWidget(m_titleBar);
    connect(m_titleBar, &ViewSaveTitleBar::signal_DocClicked, this, &DlgSaveToCloud::slot_DocClicked);
    connect(m_titleBar, &ViewSaveTitleBar::signal_EbomClicked, this, &DlgSaveToCloud::slot_EbomClicked);
    connect(m_titleBar, &ViewSaveTitleBar::signal_CloseClicked, this, &DlgSaveToCloud::slot_Close);
    SessionStore::loadQss(m_titleBar, getSkinQssPath(kTitleBarSkinId));

    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    // The order of the addWidget calls gives the pages their indexes: this step becomes kEbomPage
    // (0) and the document step kDocPage (1). Swapping them would make every setCurrentIndex show
    // the wrong step.
    m_ebomStep = new ViewSaveEbomSubmit(this);
    m_stack->addWidget(m_ebomStep);
    connect(m_ebomStep, &ViewSaveEbomSubmit::signal_DocClicked, this, &DlgSaveToCloud::slot_DocClicked);
    connect(m_ebomStep, &ViewSaveEbomSubmit::signal_Close, this, &DlgSaveToCloud::slot_Close);
    connect(m_ebomStep, &ViewSaveEbomSubmit::sig_MatEditFinish, this, &DlgSaveToCloud::slot_MatEditFinish);
    connect(m_ebomStep, &ViewSaveEbomSubmit::signal_LinksRead, this, &DlgSaveToCloud::slot_LinksRead);
    m_docStep = new ViewSaveDocSubmit(this);
    m_stack->addWidget(m_docStep);
    connect(m_docStep, &ViewSaveDocSubmit::signal_EbomClicked, this, &DlgSaveToCloud::slot_EbomClicked);
    connect(m_docStep, &ViewSaveDocSubmit::signal_Close, this, &DlgSaveToCloud::slot_Close);
    connect(m_docStep, &ViewSaveDocSubmit::sig_DocEditFinish, this, &DlgSaveToCloud::slot_DocEditFinish);
    connect(m_docStep, &ViewSaveDocSubmit::sig_Submit, this, &DlgSaveToCloud::slot_Submit);
    m_stack->setCurrentIndex(kEbomPage);
}

DlgSaveToCloud::~DlgSaveToCloud() = default;

void DlgSaveToCloud::buildDocTree(const BOMInfoNode& ebom, BOMInfoNode& out)
{
    out.clearChildren();
    out.record = ebom.record;
    copyDrawnChildren(ebom, out);
}

// The filtered tree is in the store before the document step is shown. The slot returns only when
// that step's query is done, which continueWithDocuments needs before it reads the step's tree.
void DlgSaveToCloud::slot_DocClicked()
{
    BOMInfoNode ebom;
    m_ebomStep->getEbomTree(ebom);
    BOMInfoNode documents;
    buildDocTree(ebom, documents);
    CadDataStore::instance()->setEbomWriteBack(documents);
    m_stack->setCurrentIndex(kDocPage);
    m_titleBar->setStep(1);
    waitForDocumentQuery();
}

void DlgSaveToCloud::waitForDocumentQuery()
{
    if (m_docStep->docQueryDone)
        return;
    // The nested loop keeps handling clicks, so the count must be raised for as long as it runs;
    // otherwise a close request could delete the wizard underneath it.
    const Waiting waiting(*this);
    QEventLoop loop;
    connect(m_docStep, &ViewSaveDocSubmit::signal_DocQueryDone, &loop, &QEventLoop::quit);
    // The step's first show runs queued behind its show; it may have ended
    // by the time the loop would start.
    if (!m_docStep->docQueryDone)
        loop.exec();
}

void DlgSaveToCloud::slot_EbomClicked()
{
    BOMInfoNode documents;
    m_docStep->getDocTree(documents);
    CadDataStore::instance()->setEbomWriteBack(documents);
    m_stack->setCurrentIndex(kEbomPage);
    m_titleBar->setStep(0);
}

// Closing is allowed with no modal widget, with the wizard itself as the modal one, or with the
// loading overlay on top. An open editor makes the answer false.
bool DlgSaveToCloud::mayClose() const
{
    if (m_waits > 0)
        return false;
    // A dialog running over the wizard (an editor, a message) returns into
    // the code of one of its pages.
    const QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal == this || modal->inherits("DlgLoading_Gen");
}

// A refused close is dropped, not postponed; the user has to ask again.
void DlgSaveToCloud::slot_Close()
{
    if (mayClose())
        close();
}

void DlgSaveToCloud::reject()
{
    // Escape ends a dialog through reject(); it obeys the same rule.
    if (mayClose())
        CMyRoundShadowBGDlg::reject();
}

void DlgSaveToCloud::slot_Submit()
{
    // The file upload keeps the wizard usable; one submit at a time.
    if (m_waits > 0)
        return;
    // Submitting from the document step first goes back to the EBOM step, which also stores the
    // document tree, before the EBOM tree is read below.
    if (m_stack->currentIndex() == kDocPage)
        slot_EbomClicked();
    BOMInfoNode tree;
    LOG(INFO) << "StartSubmitEbom";
    {
        // The block ends before submitEbom, so the count is released again while the post is under
        // way and the wizard can be used until the answer comes.
        const Waiting waiting(*this);
        if (!m_links.complete) {
            // Posted on links the server did not give, the EBOM would add
            // lines it holds again and keep links it should drop. The user
            // sees the lines as the search shows them before posting.
            DlgMessageBox::information(QString(), tr("The EBOM's links could not be read from the server, so nothing "
                                                     "was submitted. They are read again now; please submit again."));
            searchLinksAgain();
            return;
        }
        m_ebomStep->getEbomTree(tree);
        if (!m_ebomCheck->passes(tree))
            return;
    }
    submitEbom(tree);
}

void DlgSaveToCloud::slot_LinksRead(const EbomLinks& links)
{
    m_links = links;
}

void DlgSaveToCloud::searchLinksAgain()
{
    const OverlayCover cover(*DlgLoading_Gen::getInstance(), this);
    // The whole value is replaced, including its complete flag, so a search that could not read
    // everything keeps slot_Submit from posting.
    m_links = m_ebomStep->refreshBomLinks();
}

void DlgSaveToCloud::submitEbom(const BOMInfoNode& tree)
{
    // When nothing is posted, the links stay valid for the next try and no answer is awaited.
    if (!m_ebomSubmission->post(tree, m_links.removed))
        return;
    // Whatever comes of the post, the server's links may no longer be those
    // the search found.
    m_links = EbomLinks();
    connect(m_https.get(), &CFuncQHttps::sig_RequesResult, this, &DlgSaveToCloud::slot_SubmitEbomRes);
}

// The outcome is taken first, then the links are read again whatever it was. An unanswered post
// ends here without a further message, a refused one lists its lines, and every other failure lets
// the user choose to go on with the documents alone.
void DlgSaveToCloud::slot_SubmitEbomRes(int code, QString str)
{
    const Waiting waiting(*this);
    const EbomSubmission::Outcome outcome = m_ebomSubmission->take(this, code, str);
    // The server may have applied the EBOM whatever its answer.
    searchLinksAgain();
    if (outcome == EbomSubmission::Outcome::Unanswered)
        return;
    if (outcome != EbomSubmission::Outcome::Applied) {
        if (outcome == EbomSubmission::Outcome::Refused) {
            BOMInfoNode tree;
            m_ebomStep->getEbomTree(tree);
            DlgErrorTipTable::showLines(m_ebomSubmission->refusedLines(tree));
        }
        if (DlgMessageBox::question(QString(), tr("Submit Fail!Did you want continue submit File?")) == 1)
            continueWithDocuments();
        return;
    }
    DlgMessageBox::information(QString(), tr("Submit Sucess!"));
    BOMInfoNode ebom;
    m_ebomStep->getEbomTree(ebom);
    BOMInfoNode documents;
    m_docStep->getDocTree(documents);
    BOMInfoNode submitted;
    restoreEbomLines(ebom, documents, submitted);
    // sig_WriteBack carries only a command number, so the merged tree has to be in the store
    // before it is emitted.
    CadDataStore::instance()->setEbomSubmitted(submitted);
    emit sig_WriteBack(PipeCmd_WriteEbom);
    continueWithDocuments();
}

void DlgSaveToCloud::continueWithDocuments()
{
    // If the document step is already showing, its tree is used as it stands and not rebuilt from
    // the EBOM.
    if (m_stack->currentIndex() != kDocPage)
        slot_DocClicked();
    submitDocuments();
}

void DlgSaveToCloud::submitDocuments()
{
    BOMInfoNode tree;
    m_docStep->getDocTree(tree);
    // The phase works on a local copy of the tree; documents it adds reach the step through
    // takeAddedDocument. accept() is called without asking mayClose, which would refuse here
    // because slot_SubmitEbomRes still holds a Waiting.
    if (m_documentPhase->run(tree))
        accept();
}

void DlgSaveToCloud::takeAddedDocument(const BOMInfo& record)
{
    m_docStep->updateDocItem(record, PropKind_Doc);
    CadDataStore::instance()->setDocWriteBack(record);
    emit sig_WriteBack(PipeCmd_WriteDocument);
}

// The flag only says whether there is an edit to take; the edited record itself is fetched from
// the store. The document step gets the new material before the CAD program is told to write it.
void DlgSaveToCloud::slot_MatEditFinish(bool flag)
{
    if (!flag)
        return;
    BOMInfo edited;
    CadDataStore::instance()->getDocWriteBack(edited);
    m_docStep->updateDocItemMaterial(edited);
    emit sig_WriteBack(PipeCmd_WriteMaterial);
}

void DlgSaveToCloud::slot_DocEditFinish(bool flag)
{
    if (flag)
        emit sig_WriteBack(PipeCmd_WriteDocument);
}
