#pragma once
#include "foundation/BOMInfo.h"
#include "foundation/BOMInfoNode.h"
#include "serverapi/ReplyStep.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class CFuncHttpsDataProcesser;
class CFuncQHttps;
class QAction;
class QCheckBox;
class QMenu;
class QTableWidget;
class ViewDocsTreeWidget;

// The second page of the save wizard: the drawing's documents, with the
// server's document columns and the files of the current node below. Its
// first show fills the tree from the tree the wizard handed over, marks the
// documents the server holds (filling only their empty values and adding
// the server's files) and then reports the query finished, on every way it
// ends. The user edits or creates a node's document, which relates the
// node's material to it on the server.
class ViewSaveDocSubmit : public QWidget {
    Q_OBJECT

public:
    explicit ViewSaveDocSubmit(QWidget* parent = nullptr);
    ~ViewSaveDocSubmit() override;

    // The record tree of all items.
    void getDocTree(BOMInfoNode& out) const;
    // Merges the record's set of `kind` into the items holding its main file.
    void updateDocItem(const BOMInfo& record, int kind);
    void updateDocItemMaterial(const BOMInfo& record);
    // Set once the first show has ended, whatever its outcome.
    bool docQueryDone = false;

signals:
    void signal_EbomClicked();
    void signal_Close();
    void signal_FirstShow();
    // After an accepted document edit, always true.
    void sig_DocEditFinish(bool accepted);
    void sig_Submit();
    // The first show has ended; docQueryDone is set.
    void signal_DocQueryDone();

public slots:
    void on_MenuTriggered(QAction* action);
    void on_pushButton_cancel_clicked();
    void on_pushButton_back_clicked();
    void on_pushButton_submit_clicked();
    void on_checkBox_Expand_clicked();
    void slot_BatchQueryDoc(int code, QString str);
    void slot_FirstShow();
    void slot_ChurentItemChange(BOMInfo info);
    void slot_submitMatAndDocRel(int code, QString str);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFileArea();
    QWidget* buildBottomBar();
    void setUpFileTable();
    void fillTree();
    void queryDocsDetail();
    void editDocument();
    void relateMatAndDoc(const BOMInfo& record);

    std::unique_ptr<CFuncQHttps> m_https;
    ReplyStep m_replyStep;
    std::unique_ptr<CFuncHttpsDataProcesser> m_processer;
    QStringList m_queryKeys;
    // The body of that query: the documents asked for, in order.
    QJsonObject m_queryBody;
    QCheckBox* m_expandAll;
    QTableWidget* m_fileTable;
    ViewDocsTreeWidget* m_tree;
    QMenu* m_menu;
    QAction* m_editAction;
};
