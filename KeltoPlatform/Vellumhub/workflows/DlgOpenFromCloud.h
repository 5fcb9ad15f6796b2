#pragma once
#include "shared/pipe/PipeCmdEnum.h"
#include "widgets/CMyRoundShadowBGDlg.h"

#include <QString>

class BOMInfo;
class QTabWidget;
class QVBoxLayout;
class ViewOpenDocFromCloud;
class ViewOpenMatFromCloud;

// The dialog of the plug-in's open command: the server's materials and
// documents in two tabs; "Download" runs the download page of the record
// clicked last on the current tab. A page's request to open a downloaded
// file travels through this dialog (SendCommand) to the CAD program, and the
// plug-in's answer back to the page.
//
// A tab whose service the user may not use is never left usable: it is
// disabled, the dialog stands on the other one and says so, and its tree is
// not asked for. The permitted trees are loaded before the constructor
// returns.
class DlgOpenFromCloud : public CMyRoundShadowBGDlg {
    Q_OBJECT

public:
    static constexpr int kMaterialTab = 0;
    static constexpr int kDocumentTab = 1;

    explicit DlgOpenFromCloud(QWidget* parent = nullptr);
    ~DlgOpenFromCloud() override;

signals:
    // A command for the CAD program; connected directly, so the emission
    // returns the plug-in's answer.
    QString SendCommand(PipeCmdEnum command, QString input);

public slots:
    void on_pushButton_edit_clicked();
    void on_pushButton_cancel_clicked();
    QString slots_OpenFile(PipeCmdEnum command, QString input);
    void slot_CurrentPageChanged(int index);

private:
    void addTitleBar();
    void addTabs();
    void addButtons();
    // Disables the tab of a service the user may not use and puts the
    // dialog on the other tab, with the message.
    void lockForbiddenTab();
    static bool mayUse(int tab);
    static QString refusal(int tab);
    // Runs the download page of `record` (of the current tab's kind) modally.
    void runDownloadPage(const BOMInfo& record, int recordKind);

    QVBoxLayout* m_layout;
    QTabWidget* m_TabWidget = nullptr;
    ViewOpenMatFromCloud* m_materials = nullptr;
    ViewOpenDocFromCloud* m_documents = nullptr;
};
