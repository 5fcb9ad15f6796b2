#pragma once
#include <QIcon>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>

#include <memory>

class CBasePropertyUnit;
class CBasePropertyUnitNode;
class QLineEdit;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

// A classification or reference tree of the server below one root row, with
// a search line and two buttons that select the next or the previous row
// holding the searched text. Each node row carries its node's whole unit as
// user data (Qt::UserRole); the root row carries none.
class View_TreeView_SearchList : public QWidget {
    Q_OBJECT

public:
    explicit View_TreeView_SearchList(QWidget* parent = nullptr);

    // Appends a disabled root row with one row per node below `root` (whose
    // own unit is not shown) and expands it. Earlier rows stay. Pumps events
    // while it builds; returns early when the view is deleted meanwhile.
    void setTreeData(const CBasePropertyUnitNode& root);
    // Text and enabled state of top-level row 0; nothing when there is none.
    void setRootText(const QString& text, bool enabled);
    // False without a current row; otherwise `out` becomes its unit (empty
    // for the root row).
    bool getCurrentData(CBasePropertyUnit& out) const;

signals:
    // A row was clicked; the item is the model's item of that row.
    void sig_SelectChanged(QStandardItem* item);

public slots:
    void slot_Clicked(const QModelIndex& index);
    void slot_butUpclicked();
    void slot_butDownclicked();

private:
    void buildLayout();
    void setUpTreeView();
    // The row of one node with the rows of its subtree; null when the view
    // was deleted while events were pumped.
    std::unique_ptr<QStandardItem> buildRow(const CBasePropertyUnitNode& node,
                                            const QPointer<View_TreeView_SearchList>& alive);
    // Searches from the first selected row, or from the tree's end that the
    // search direction starts at when nothing is selected.
    void findFromSelection(bool downward);
    void showFound(const QModelIndex& found);

    QLineEdit* m_search;
    QStandardItemModel* m_model;
    QTreeView* m_tree;
    QIcon m_rootIcon;
    QIcon m_nodeIcon;
};
