#pragma once
#include <QString>
#include <QVector>

// One rule of the system parameter "CAD_FileRelation": which files travel with
// a CAD file. The three lists are parallel where they concern extensions.
struct FileRelationRule {
    // Fragments joined in order into the stem of a related file's name.
    QVector<QString> nameParts;
    // One related file per extension.
    QVector<QString> extensions;
    // Per extension: true when its mode digit is "0" (file type "0"),
    // false otherwise (file type "3").
    QVector<bool> typeFlags;
};
