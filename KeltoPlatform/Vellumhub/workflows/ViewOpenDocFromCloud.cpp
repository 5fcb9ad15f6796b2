/*
 * Gives the shared open page its document side: the service paths, the tree's root text, the list
 * fields and the search conditions, with recordKind() marking the records as documents. Fields and
 * conditions are read from the session at construction, so the session must hold them by then.
 */
#include "workflows/ViewOpenDocFromCloud.h"

#include "foundation/SessionStore.h"

ViewOpenDocFromCloud::ViewOpenDocFromCloud(QWidget* parent)
    : ViewOpenFromCloud({QStringLiteral("/gds-be/inter/loadDocClassifyTree"), QStringLiteral("/gds-be/inter/getPageMatsByClassify"),
                         QStringLiteral("/gds-be/inter/queryPageDocsByConds"), QStringLiteral("/gds-be/inter/getDataBySessionId"),
                         tr("Doc ClassTree"), SessionStore::instance()->getDocListFields(),
                         SessionStore::instance()->getDocListCondition()},
                        parent)
{
}

int ViewOpenDocFromCloud::recordKind() const
{
    return PropKind_Doc;
}
