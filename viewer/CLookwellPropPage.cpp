/*
 * A plain widget that does no more than carry the title "General".
 */
#include "viewer/CLookwellPropPage.h"

CLookwellPropPage::CLookwellPropPage(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("General"));
}
