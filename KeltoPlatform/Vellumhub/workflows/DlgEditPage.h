#pragma once
#include "foundation/BOMInfo.h"
#include "foundation/CDocPropertyEnum.h"
#include "foundation/JsonRes.h"
#include "foundation/TransResInfo.h"
#include "serverapi/ReplyStep.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "widgets/CMyRoundShadowBGDlg.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class CFunTransferFile;
class CFuncHttpsDataProcesser;
class CFuncQHttps;
class DownloadPlan;
class CMyOnlyLableTitleBar;
class QBoxLayout;
class QComboBox;
class QPushButton;

// The common frame of the pages that download one record's files: the form
// with the version-rule choice and the local download folder, the folder
// remembered in "Record.ini" (in the current folder) once a download has
// succeeded, the transport and the file transfer the pages use, and the
// signal by which a page asks the CAD program to open a downloaded file.
//
// The download folder is the text of the button "pushButton_PathLine"; there
// is no other copy of it. Pages insert their record tree into the main layout
// at position 1, above the controls. Index changes of "comboBox_VerRule"
// reach slot_proxyChange queued, so the first one, made while the page is
// built, arrives once the page runs.
class DlgEditPage : public CMyRoundShadowBGDlg {
    Q_OBJECT

public:
    DlgEditPage(BOMInfo record, QWidget* parent);

    // The folder button's text: where the files go.
    QString downloadPath() const;

    // The settings file that remembers the folder, beside nothing: it lies
    // in the process's current folder.
    static QString recordFileName() { return QStringLiteral("Record.ini"); }

signals:
    // Progress text (a finished file's local path) for the progress dialog.
    void sig_SetProcessValue(QString text);
    // Asks the CAD program to open a file; connected directly, so the
    // emission returns the plug-in's reply.
    QString signal_OpenFile(PipeCmdEnum command, QString input);

public slots:
    virtual void on_pushButton_Path_clicked();
    virtual void on_pushButton_PathLine_clicked();
    virtual void on_pushButton_cancel_clicked();
    // Remembers the folder, then accepts. Pages call it only after a
    // successful download.
    virtual void on_pushButton_ok_clicked();
    // The version rule changed; the pages reload their tree.
    virtual void slot_proxyChange(int index);
    virtual void slot_FileProgress(TransResInfo info);

protected:
    // Puts the folder remembered under `group` into the folder button, or
    // the program's folder when none is remembered or it cannot be read.
    void loadDownloadPath(const QString& group);

    // A column of a page's tree: its item name, caption, width and control
    // type code; every other member keeps its default.
    static JsonRes treeColumn(const char* name, const QString& caption, int width, int controlType);
    // Fills the version-rule combo: each rule's text and, as item data, its value.
    void addVersionRules(const QVector<QPair<QString, QString>>& rules);
    // The rule value of an entry of the combo; empty for none.
    QString ruleAt(int index) const;
    // False without the right to download files (told to the user), and
    // while this page's download runs: a second OK waits for its end.
    bool mayDownload() const;
    // Downloads the server files into the folder (cover 1) with a progress
    // window and asks the CAD program to open `mainFile` when it was
    // downloaded in this run. A file whose name is no plain file name is not
    // downloaded and is listed first; files that would land on one local path
    // are listed and nothing is downloaded. True only when every file came:
    // a refused file, a failure or a cancel leaves the page open.
    bool downloadServerFiles(const DocFileList& files, const DocFileMap& mainFile);

    const BOMInfo& record() const { return m_record; }
    CFuncQHttps* transport() const { return m_transport; }
    // The page's server calls, through transport() under the loading overlay.
    ReplyStep& replyStep() { return m_replyStep; }
    CFunTransferFile* transfer() const { return m_transfer; }
    QBoxLayout* mainLayout() const { return m_mainLayout; }
    QComboBox* verRuleCombo() const { return m_verRule; }

private:
    void buildForm();
    QWidget* buildControls();
    void hideUnusedControls(QWidget* controls);
    // The folder chooser, starting at `start`; the folder text changes only
    // when the user picks one.
    void chooseFolder(const QString& start);
    void storeDownloadPath(const QString& group);
    // Lists the refused files and the clashes of the plan.
    void showPlanProblems(const DownloadPlan& plan);
    // Runs the plan's downloads; true when all came and the user did not stop them.
    bool runDownloads(const DownloadPlan& plan);

    BOMInfo m_record;
    CFuncQHttps* m_transport;
    ReplyStep m_replyStep;
    CFunTransferFile* m_transfer;
    QBoxLayout* m_mainLayout = nullptr;
    CMyOnlyLableTitleBar* m_titleBar = nullptr;
    QComboBox* m_verRule = nullptr;
    QPushButton* m_pathLine = nullptr;
    bool m_downloading = false;
};
