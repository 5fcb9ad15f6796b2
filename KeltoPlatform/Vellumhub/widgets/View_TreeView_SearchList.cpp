/*
 * Shows a server tree under a root row and steps through the rows that match a typed text.
 * setTreeData turns the node tree into model rows through the recursive buildRow, which puts the
 * node's unit in its row, and getCurrentData reads that unit back from the current row. Both arrow
 * buttons go through findFromSelection, which asks a TreeRowFinder for the next match, and
 * showFound, which makes the match current. A click is passed on to the owner as the model's item.
 */
#include "widgets/View_TreeView_SearchList.h"

#include "foundation/CBasePropertyUnitNode.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "widgets/TreeRowFinder.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
constexpr int kViewTreeViewSearchListSkinId = 9;
const char* const kIconFolder = "/Skins/Vellumhub/Blue/CommonView/TreeSearch/";
} // namespace

View_TreeView_SearchList::View_TreeView_SearchList(QWidget* parent)
    : QWidget(parent)
    , m_search(new QLineEdit(this))
    , m_model(new QStandardItemModel(this))
    , m_tree(new QTreeView(this))
{
    SessionStore::loadQss(this, getSkinQssPath(kViewTreeViewSearchListSkinId));
    buildLayout();
    setUpTreeView();
    const QString iconFolder = SessionStore::instance()->getAppDir() + QLatin1String(kIconFolder);
    // Kept as members so that building the tree need not look up the skin folder again for every
    // node.
    m_rootIcon = QIcon(iconFolder + QStringLiteral("rootico.png"));
    m_nodeIcon = QIcon(iconFolder + QStringLiteral("nodeico.png"));
    connect(m_tree, &QTreeView::clicked, this, &View_TreeView_SearchList::slot_Clicked);
}

void View_TreeView_SearchList::buildLayout()
{
    m_search->setObjectName(QStringLiteral("lineEdit_search"));
    m_search->setPlaceholderText(tr("Please enter your query"));
    auto* up = new QPushButton(QStringLiteral("↑"), this);
    up->setObjectName(QStringLiteral("pushButton_up"));
    auto* down = new QPushButton(QStringLiteral("↓"), this);
    down->setObjectName(QStringLiteral("pushButton_down"));
    connect(up, &QPushButton::clicked, this, &View_TreeView_SearchList::slot_butUpclicked);
    connect(down, &QPushButton::clicked, this, &View_TreeView_SearchList::slot_butDownclicked);

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(m_search);
    barLayout->addWidget(up);
    barLayout->addWidget(down);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(m_tree);
}

void View_TreeView_SearchList::setUpTreeView()
{
    m_tree->setObjectName(QStringLiteral("treeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setDragDropMode(QAbstractItemView::DragOnly);
    m_tree->setDragEnabled(true);
    m_tree->setDropIndicatorShown(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setModel(m_model);
    // Sized to its contents and not stretched, the single column can grow wider than the view, so
    // long or deeply nested texts are reached by scrolling sideways.
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
}

void View_TreeView_SearchList::setTreeData(const CBasePropertyUnitNode& root)
{
    // A slot run by processEvents may delete this view, so the guard is taken first and tested
    // before a member is used again.
    const QPointer<View_TreeView_SearchList> alive(this);
    QCoreApplication::processEvents();
    if (!alive)
        return;
    auto* rootRow = new QStandardItem(m_rootIcon, tr("Root"));
    rootRow->setEditable(false);
    rootRow->setEnabled(false);
    m_model->appendRow(rootRow);
    for (const CBasePropertyUnitNode* node : root.children()) {
        std::unique_ptr<QStandardItem> row = buildRow(*node, alive);
        // Null means the view is gone, and its model and rootRow with it, so nothing may be
        // touched on the way out.
        if (!row)
            return;
        rootRow->appendRow(row.release());
    }
    m_tree->expand(rootRow->index());
}

std::unique_ptr<QStandardItem> View_TreeView_SearchList::buildRow(const CBasePropertyUnitNode& node,
                                                                  const QPointer<View_TreeView_SearchList>& alive)
{
    auto row = std::make_unique<QStandardItem>(m_nodeIcon, node.unit.getValue());
    row->setEditable(false);
    row->setData(QVariant::fromValue(node.unit), Qt::UserRole);
    QCoreApplication::processEvents();
    // The row is not in the model yet: returning here lets the unique_ptr free it, and in the
    // callers the same happens to the partly built rows above it.
    if (!alive)
        return nullptr;
    for (const CBasePropertyUnitNode* child : node.children()) {
        std::unique_ptr<QStandardItem> childRow = buildRow(*child, alive);
        if (!childRow)
            return nullptr;
        // appendRow takes ownership, hence the release; from here the child lives and dies with
        // its parent row.
        row->appendRow(childRow.release());
    }
    return row;
}

void View_TreeView_SearchList::setRootText(const QString& text, bool enabled)
{
    if (QStandardItem* rootRow = m_model->item(0)) {
        rootRow->setText(text);
        rootRow->setEnabled(enabled);
    }
}

bool View_TreeView_SearchList::getCurrentData(CBasePropertyUnit& out) const
{
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid())
        return false;
    out = current.data(Qt::UserRole).value<CBasePropertyUnit>();
    return true;
}

void View_TreeView_SearchList::slot_Clicked(const QModelIndex& index)
{
    // Only mouse clicks arrive here. A row reached with the arrow buttons becomes current without
    // this signal, so owners read it with getCurrentData.
    emit sig_SelectChanged(m_model->itemFromIndex(index));
}

void View_TreeView_SearchList::slot_butUpclicked()
{
    findFromSelection(false);
}

void View_TreeView_SearchList::slot_butDownclicked()
{
    findFromSelection(true);
}

void View_TreeView_SearchList::findFromSelection(bool downward)
{
    if (m_search->text().isEmpty())
        return;
    const TreeRowFinder finder(*m_model, m_search->text());
    // value(0) gives an invalid index when nothing is selected. In that case the down button takes
    // the first match and the up button the last one.
    const QModelIndex start = m_tree->selectionModel()->selectedIndexes().value(0);
    if (start.isValid())
        showFound(downward ? finder.after(start) : finder.before(start));
    else
        showFound(downward ? finder.first() : finder.last());
}

void View_TreeView_SearchList::showFound(const QModelIndex& found)
{
    // Without a match the selection stays where it was.
    if (!found.isValid())
        return;
    m_tree->scrollTo(found);
    // The found row becomes current as well as selected, so that a caller
    // reading the current row gets the row the user sees highlighted.
    m_tree->selectionModel()->setCurrentIndex(found, QItemSelectionModel::SelectCurrent);
}
