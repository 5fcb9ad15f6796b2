#pragma once
#include <QString>
#include <QStringList>

// The resource keys ("cNameResid") of the containers that the client takes
// out of the server's bill descriptions. The server fixes them; a deployment
// that renames them sets its own keys on the analyzer.
struct BillContainerKeys {
    // Form groups of the document form, in the order they are shown.
    QStringList documentFormGroups{QStringLiteral("P_QZ_PF_PC-UI_0000167332"),
                                   QStringLiteral("P_QZ_PF_GZTSYS_0000012612"),
                                   QStringLiteral("P_QZ_FED_FW_0000022294")};
    // Form groups of the material form: the document's three, then the
    // container of the user-defined items.
    QStringList materialFormGroups{QStringLiteral("P_QZ_PF_PC-UI_0000167332"),
                                   QStringLiteral("P_QZ_PF_GZTSYS_0000012612"),
                                   QStringLiteral("P_QZ_FED_FW_0000022294"), QStringLiteral("自定义项")};
    // Columns of the document list and of the material list.
    QString documentList = QStringLiteral("P_QZ_PF_METADATA_0001040435");
    QString materialList = QStringLiteral("P_QZ_PF_GZTSYS_0000012491");
};
