#pragma once
#include <QMetaType>
#include <QString>

// One tenant as the tenant list delivers it. Each field carries the name of
// the reply key that fills it; the set-tenant request writes them back under
// the same keys.
struct TenatInfo {
    QString tenantFullname;
    QString tenantIndustry;
    QString tenantName;       // shown in the tenant list and in title bars
    QString tenantCode;
    QString tenantArea;
    QString tenantAddress;
    QString logo;
    QString createtime;       // as the server sends it
    QString tenantOfficalWeb;
    QString tenantId;         // value of the "tenantId" request header
};

Q_DECLARE_METATYPE(TenatInfo)
