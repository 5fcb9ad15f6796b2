#pragma once
#include <QMap>
#include <QMetaType>
#include <QString>

// One field definition of the server's UI metadata: a form field, a list
// column or a search condition. Copies copy every member.
struct JsonRes {
    // Never filled from the server; views mark columns of their own with it.
    int iMark = 0;
    QString cItemName;        // the key of the field's value in records
    QString cShowCaption;     // caption and column header
    int iMaxLength = 255;
    bool bIsNull = false;     // false marks a required field
    int iColWidth = 0;
    int iAlign = 0;
    bool bShowIt = false;
    bool bSelfDefine = false;
    bool bCanModify = false;
    QString cFormatData;
    int iControlType = 0;     // control type code; 55 is the reference control
    QString cRefType;         // the reference's code on the server
    bool bEnum = false;
    QMap<QString, QString> enumMap;   // stored key -> caption
    // Reference return entries (property name -> sub-key) for form fields,
    // or the single entry "compareLogic" for search conditions.
    QMap<QString, QString> extraMap;
};

// Ordered maps keyed by field definitions treat equal item names as one key.
inline bool operator<(const JsonRes& left, const JsonRes& right)
{
    return left.cItemName < right.cItemName;
}

Q_DECLARE_METATYPE(JsonRes)
