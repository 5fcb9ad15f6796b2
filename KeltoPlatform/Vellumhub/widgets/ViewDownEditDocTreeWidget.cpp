/*
 * Gives the shared download tree its document kinds for reading and writing.
 */
#include "widgets/ViewDownEditDocTreeWidget.h"

ViewDownEditDocTreeWidget::ViewDownEditDocTreeWidget(QWidget* parent)
    : ViewDownEditTreeWidget(PropKind_Ebom | PropKind_Doc, PropKind_Doc, parent)
{
}
