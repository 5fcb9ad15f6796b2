#pragma once
#include "foundation/JsonRes.h"

#include <QString>

// A field definition as the server sends it for one column of a scene's
// table or tree: its item name, caption and width (0: the view's own).
inline JsonRes sceneColumn(const QString& itemName, const QString& caption, int width = 0)
{
    JsonRes column;
    column.cItemName = itemName;
    column.cShowCaption = caption;
    column.iColWidth = width;
    return column;
}

// The same from the Latin-1 texts the scenes write.
inline JsonRes sceneColumn(const char* itemName, const char* caption, int width = 0)
{
    return sceneColumn(QLatin1String(itemName), QLatin1String(caption), width);
}
