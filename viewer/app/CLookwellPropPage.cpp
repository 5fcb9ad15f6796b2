/*
 * Builds an empty widget whose one setting is its title.
 */
#include "viewer/app/CLookwellPropPage.h"

CLookwellPropPage::CLookwellPropPage(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("General"));
}
