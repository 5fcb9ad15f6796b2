/*
 * Turns a skin id into the path of one style sheet. The id is a plain index into a fixed table of
 * relative paths, and the program folder held by the session is put in front of the entry found.
 * Nothing here touches the disk, so a path comes back whether or not the sheet exists.
 */
#include "foundation/SkinQssPath.h"

#include "foundation/SessionStore.h"

#include <iterator>

namespace {

// The position of an entry is its skin id, counted from 0: the CMyMultiPageBottom1 sheet is 0 and
// the DlgMessageBox sheet is 34. Inserting, removing or sorting entries would shift the ids behind
// them, so a new sheet belongs at the end.
const char* const kSkinSheets[] = {
    "/Skins/Vellumhub/Blue/CommonView/CMyMultiPageBottom1/QSS/CMyMultiPageBottom1.qss",
    "/Skins/Vellumhub/Blue/CommonView/CMyMultiPageBottom2/QSS/CMyMultiPageBottom2.qss",
    "/Skins/Vellumhub/Blue/CommonView/CMyOnlyLableTitleBar/QSS/CMyOnlyLableTitleBar.qss",
    "/Skins/Vellumhub/Blue/CommonCtrl/CMyBottomButView/QSS/CMyBottomButView.qss",
    "/Skins/Vellumhub/Blue/TitleBar/QSS/View_TitleBar_Gen.qss",
    "/Skins/Vellumhub/Blue/CommonView/TreeWidget/QSS/View_TreeWidget_Gen.qss",
    "/Skins/Vellumhub/Blue/CommonView/TreeWidget/QSS/View_TreeWidget_DefCol.qss",
    "/Skins/Vellumhub/Blue/CommonView/TableWidget/QSS/View_TableWidget_Gen.qss",
    "/Skins/Vellumhub/Blue/CommonView/TableWidget/QSS/View_TableWidget_View.qss",
    "/Skins/Vellumhub/Blue/CommonView/TreeSearch/QSS/View_TreeView_SearchList.qss",
    "/Skins/Vellumhub/Blue/CommonView/TableSearch/QSS/View_TableView_SearchList.qss",
    "/Skins/Vellumhub/Blue/CommonView/ViewBaseMulPagTable/QSS/ViewBaseMulPagTable.qss",
    "/Skins/Vellumhub/Blue/DlgSaveToCloud/ViewSaveEbomSubmit/QSS/ViewSaveEbomSubmit.qss",
    "/Skins/Vellumhub/Blue/DlgSaveToCloud/ViewSaveDocSubmit/QSS/ViewSaveDocSubmit.qss",
    "/Skins/Vellumhub/Blue/CommonView/ViewOpenFromCloud/QSS/ViewOpenFromCloud.qss",
    "/Skins/Vellumhub/Blue/CommonView/ViewDocumentEdit/QSS/ViewDocumentEdit.qss",
    "/Skins/Vellumhub/Blue/CommonView/ViewMaterialEdit/QSS/ViewMaterialEdit.qss",
    "/Skins/Vellumhub/Blue/CommonView/TabView/QSS/View_TabWidget_Gen.qss",
    "/Skins/Vellumhub/Blue/DlgSaveToCloud/TitleBar/QSS/ViewSaveTitleBar.qss",
    "/Skins/Vellumhub/Blue/DlgSaveToCloud/Main/QSS/Main.qss",
    "/Skins/Vellumhub/Blue/DlgLoginMain/Main/QSS/DlgLoginMain.qss",
    "/Skins/Vellumhub/Blue/DlgOpenFromCloud/Main/QSS/DlgOpenFromCloud.qss",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgConfimTips/QSS/DlgConfimTips.qss",
    "/Skins/Vellumhub/Blue/DlgLoginMain/DlgTenantChoose/QSS/DlgTenantChoose.qss",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgPicFormat/QSS/DlgPicFormat.qss",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgSearchConditionList/QSS/DlgSearchConditionList.qss",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgEditPage/QSS/DlgEditPage.qss",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgMaterialEdit/QSS/DlgMaterialEdit.qss",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgReferenceTree/QSS/DlgReferenceTree.qss",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgReferenceTable/QSS/DlgReferenceTable.qss",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgErrorTipTable/QSS/DlgErrorTipTable.qss",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgAbout/QSS/DlgAbout.qss",
    "/Skins/Vellumhub/Blue/DlgSingleMatAndDocEdit/QSS/DlgSingleMatAndDocEdit.qss",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgProgressBar/QSS/DlgProgressBar.qss",
    "/Skins/Vellumhub/Blue/CommonDlg/DlgMessageBox/QSS/DlgMessageBox.qss",
};

} // namespace

QString getSkinQssPath(int skinId)
{
    // The cast keeps the comparison signed, and the bound follows the table's length: with 35
    // entries, 34 passes while 35 and -1 give "error". That text is not empty, so an isEmpty()
    // test does not detect a refused id.
    if (skinId < 0 || skinId >= static_cast<int>(std::size(kSkinSheets)))
        return QStringLiteral("error");
    // Entries start with "/", so the folder is joined without a separator. It is read on each
    // call, so a folder set later applies to the next lookup.
    return SessionStore::appDir() + QLatin1String(kSkinSheets[skinId]);
}
