/*
 * Gives the shared download tree its material kinds for reading and writing.
 */
#include "widgets/ViewDownEditEbomTreeWidget.h"

ViewDownEditEbomTreeWidget::ViewDownEditEbomTreeWidget(QWidget* parent)
    : ViewDownEditTreeWidget(PropKind_Ebom | PropKind_Mat, PropKind_Mat, parent)
{
}
