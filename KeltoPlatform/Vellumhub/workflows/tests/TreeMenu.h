#pragma once
#include "widgets/View_TreeWidget_Gen.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTreeWidgetItem>

namespace workflows_tests {

// Opens the tree's context menu on the item as the user does, and picks the
// menu's action at `index`. The menu runs modally while it is open; it
// closes at once, as when the user picks an entry.
inline void pickFromContextMenu(View_TreeWidget_Gen& tree, QMenu& menu, QTreeWidgetItem& item, int index)
{
    tree.setCurrentItem(&item);
    QMenu* shown = &menu;
    const QMetaObject::Connection closing = QObject::connect(shown, &QMenu::aboutToShow, shown, [shown] {
        QMetaObject::invokeMethod(shown, [shown] { shown->close(); }, Qt::QueuedConnection);
    });
    QContextMenuEvent opened(QContextMenuEvent::Keyboard, tree.visualItemRect(&item).center());
    QApplication::sendEvent(tree.viewport(), &opened);
    QObject::disconnect(closing);
    menu.actions().at(index)->trigger();
}

} // namespace workflows_tests
