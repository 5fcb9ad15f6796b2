#pragma once
#include "workflows/DlgEditPage.h"

#include <QJsonArray>

#include <memory>

class BOMInfoNode;
class CFuncHttpsDataProcesser;
class QAction;
class QMenu;
class ViewDownEditEbomTreeWidget;

// The download page of one material: loads the material's EBOM for the
// chosen version rule, asks the server for the documents related to the
// ticked materials, downloads their server files into the chosen folder and
// asks the CAD program to open a main file among them once it has been
// downloaded. The tree's context menu ticks or inverts whole branches.
class ViewEditMatPage : public DlgEditPage {
    Q_OBJECT

public:
    ViewEditMatPage(BOMInfo record, QWidget* parent);
    ~ViewEditMatPage() override;

    // The tree's columns: code, name, revision, status, class.
    static QVector<JsonRes> columnFields();

public slots:
    void on_MenuTriggered(QAction* action);
    void on_pushButton_ok_clicked() override;
    void slot_proxyChange(int index) override;
    void slot_GetEBomList(int code, QString text);
    void slot_GetMatsRelatedDocs(int code, QString text);

private:
    void requestEBomList(const QString& rule);
    void requestRelatedDocs();
    // One {"id", "code", "version"} per ticked node, each node before its children.
    static void collectCheckedMaterials(const BOMInfoNode& node, QJsonArray& materials);

    std::unique_ptr<CFuncHttpsDataProcesser> m_relatedDocsProcesser;
    std::unique_ptr<CFuncHttpsDataProcesser> m_treeProcesser;
    ViewDownEditEbomTreeWidget* m_tree;
    QMenu* m_menu;
    QAction* m_selectAll;
    QAction* m_invertSelect;
};
