#pragma once
#include "foundation/BOMInfo.h"
#include "workflows/ViewSaveEbomSubmit.h"

#include <QString>
#include <QStringList>

#include <memory>

#include "EditingServerTest.h"

class ViewEbomTreeWidget;

namespace workflows_tests {

// Where the EBOM step and the wizard read the server's links of a parent.
inline const QString kEbomLinksPath = QStringLiteral("/psdm-be/inter/getEBomList");

// The EBOM step of the save wizard against plmsim, on the drawing of a
// plug-in's answer to 104 (the fixture pipe tests answer with too).
class EbomStepTest : public editing_tests::EditingServerTest {
public:
    static QString readFixture(const char* name);
    static QString materialValue(const BOMInfo& record, const char* name);
    // The "bomLinkId" of every link a search found removed.
    static QStringList linkIds(const EbomLinks& links);

protected:
    void SetUp() override;
    void TearDown() override;

    // The CAD data of the command, as the AutoCAD controller reads it from
    // the plug-in's answer to 104.
    void useDrawing(const QString& answer);
    // Shows the page and runs its first show (queued behind the show) to its end.
    ViewSaveEbomSubmit& showPage();
    ViewEbomTreeWidget& tree();
    BOMInfo item(const char* key);
    // The tenant's configuration loaded again, with the server granting only
    // these functions of `service`.
    void grantFunctions(const QString& service, const QStringList& buttons);
    // The one dialog shown was the editor of that class or, with a refusal
    // text, the notice that says it.
    void expectEditorOrRefusal(const QString& editorClass, const QString& refusal);
    // Opens the context menu on the item and triggers its action at `index`.
    void triggerMenu(const char* key, int index);

    std::unique_ptr<ViewSaveEbomSubmit> m_page;
    // What the page's first show found of the server's links.
    EbomLinks m_firstLinks;
};

} // namespace workflows_tests
