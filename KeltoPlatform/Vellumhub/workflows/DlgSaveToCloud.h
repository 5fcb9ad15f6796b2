#pragma once
#include "foundation/BOMInfoNode.h"
#include "foundation/LifeStaCheckItem.h"
#include "widgets/CMyRoundShadowBGDlg.h"

#include <QStringList>
#include <QVector>

#include <memory>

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
    // After the EBOM: the document step shown, its documents submitted.
    void continueWithDocuments();
    void submitDocuments();

    ViewSaveTitleBar* m_titleBar;
    QStackedWidget* m_stack;
    ViewSaveDocSubmit* m_docStep;
    ViewSaveEbomSubmit* m_ebomStep;
    std::unique_ptr<CFuncQHttps> m_https;
    std::unique_ptr<CFuncHttpsDataProcesser> m_processer;
    int m_waits = 0;
};
