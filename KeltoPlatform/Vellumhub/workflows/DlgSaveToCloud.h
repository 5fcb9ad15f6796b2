#pragma once
#include "foundation/BOMInfoNode.h"
#include "workflows/EbomLinks.h"
#include "widgets/CMyRoundShadowBGDlg.h"

#include <QStringList>

#include <memory>

class CFuncQHttps;
class DocumentPhase;
class EbomCheck;
class EbomSubmission;
class QStackedWidget;
class ViewSaveDocSubmit;
class ViewSaveEbomSubmit;
class ViewSaveTitleBar;

// The save-to-server wizard for the drawing or model the plug-in has just
// sent: the EBOM step, then the document step, under a step title bar. It
// hands the tree from one step to the other through the CAD data store and
// asks the CAD program, through sig_WriteBack, to write edited materials and
// documents back. Submit runs the EBOM check, the EBOM submission and the
// document phase, each a class of its own (EbomCheck, EbomSubmission,
// DocumentPhase). Deletes itself when it closes; while it waits for one of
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
    void waitForDocumentQuery();
    // Posts the EBOM; its answer comes to slot_SubmitEbomRes.
    void submitEbom(const BOMInfoNode& tree);
    // The EBOM step's links searched on the server again, so that lines an
    // earlier post applied are updated, not added twice, and links it
    // removed are not deleted again.
    void searchLinksAgain();
    void slot_LinksRead(const EbomLinks& links);
    // After the EBOM: the document step shown, its documents submitted.
    void continueWithDocuments();
    // The document phase on the document step's tree; the wizard closes when
    // all of it succeeded, and otherwise stays open on the document step.
    void submitDocuments();
    // A document the phase added: shown in the document step and written
    // back into the drawing.
    void takeAddedDocument(const BOMInfo& record);

    ViewSaveTitleBar* m_titleBar;
    QStackedWidget* m_stack;
    ViewSaveDocSubmit* m_docStep;
    ViewSaveEbomSubmit* m_ebomStep;
    std::unique_ptr<CFuncQHttps> m_https;
    std::unique_ptr<EbomCheck> m_ebomCheck;
    std::unique_ptr<EbomSubmission> m_ebomSubmission;
    std::unique_ptr<DocumentPhase> m_documentPhase;
    int m_waits = 0;
    // The server's links of the EBOM step's tree as the last search found
    // them; incomplete until a search read every parent's links, and from
    // each post until the search that follows its answer.
    EbomLinks m_links;
};
