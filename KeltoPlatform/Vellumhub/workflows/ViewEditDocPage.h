#pragma once
#include "workflows/DlgEditPage.h"

#include <memory>

class BOMInfoNode;
class CFuncHttpsDataProcesser;
class ViewDownEditDocTreeWidget;

// The download page of one document: loads the document's tree (the document
// with its files, and the documents below it) for the chosen version rule,
// downloads the server files of the ticked documents into the chosen folder
// and asks the CAD program to open the document's main file once it has been
// downloaded. The tree loads when the page runs and again on every change of
// the rule, replacing the ticks.
class ViewEditDocPage : public DlgEditPage {
    Q_OBJECT

public:
    ViewEditDocPage(BOMInfo record, QWidget* parent);
    ~ViewEditDocPage() override;

    // The tree's columns: code, name, revision, status, class.
    static QVector<JsonRes> columnFields();

public slots:
    void on_pushButton_ok_clicked() override;
    void slot_proxyChange(int index) override;
    void slot_GetDBomTree(int code, QString text);

private:
    void requestDbomTrees(const QString& rule);
    bool downloadCheckedFiles();
    // The server files of the ticked nodes, each node before its children.
    static void collectCheckedFiles(const BOMInfoNode& node, DocFileList& files);

    std::unique_ptr<CFuncHttpsDataProcesser> m_processer;
    ViewDownEditDocTreeWidget* m_tree;
};
