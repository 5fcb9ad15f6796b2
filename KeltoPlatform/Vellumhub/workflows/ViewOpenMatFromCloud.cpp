/*
 * Supplies what makes the open page a material page: the server paths, the root text, and the list
 * columns and conditions, all handed to ViewOpenFromCloud.
 */
#include "workflows/ViewOpenMatFromCloud.h"

#include "foundation/SessionStore.h"

// The braces fill ServerSide by position: tree, class page, condition and poll path. Swapping two
// paths would still compile. SessionStore is read once, here, so its material fields must be
// loaded before.
ViewOpenMatFromCloud::ViewOpenMatFromCloud(QWidget* parent)
    : ViewOpenFromCloud({QStringLiteral("/psdm-be/inter/loadMatClassifyTree"), QStringLiteral("/psdm-be/inter/getPageMatsByClassify"),
                         QStringLiteral("/psdm-be/inter/queryPageMatsByConds"), QStringLiteral("/psdm-be/inter/poll"),
                         tr("Mat ClassTree"), SessionStore::instance()->getMatListFields(),
                         SessionStore::instance()->getMatListCondition()},
                        parent)
{
}

int ViewOpenMatFromCloud::recordKind() const
{
    return PropKind_Mat;
}
