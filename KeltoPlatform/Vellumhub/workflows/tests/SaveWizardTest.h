/*
 * Drives the save wizard through its own widgets and reads back what it shows, stores and emits.
 * openWizard() has to come first, since the other helpers reach into the dialog it creates, and
 * the spy it attaches collects the write-backs that writeBackCodes() lists. The free functions
 * shorten access to a record's document values and turn JSON into the text that server replies and
 * faults take.
 */
#pragma once
#include "foundation/BOMInfo.h"
#include "foundation/CDocPropertyEnum.h"
#include "testing/WaitUntil.h"
#include "widgets/ViewDocsTreeWidget.h"
#include "workflows/DlgSaveToCloud.h"
#include "workflows/ViewSaveDocSubmit.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>

#include <memory>

#include "EbomStepTest.h"
#include "TreeMenu.h"

namespace workflows_tests {

inline QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

inline CDocPropertyEnum& documentOf(BOMInfo& record)
{
    return record.document();
}

inline QString documentValue(const BOMInfo& record, const char* name)
{
    return record.enumOf(PropKind_Doc)->group(1).value(QLatin1String(name)).getValue();
}

// The whole save wizard against plmsim, shown as the user sees it.
class SaveWizardTest : public EbomStepTest {
protected:
    void TearDown() override
    {
        // The wizard goes before the base class takes down what it runs against. If it is already
        // gone, the QPointer is null and the delete does nothing.
        delete m_wizard.data();
        EbomStepTest::TearDown();
    }

    // Shows the wizard and lets the EBOM step's first show run to its end;
    // answers pushed before are for what follows.
    DlgSaveToCloud& openWizard()
    {
        m_wizard = new DlgSaveToCloud();
        // Attached before the first show, so write-backs sent while the wizard opens are counted
        // too.
        m_writeBacks = std::make_unique<QSignalSpy>(m_wizard.data(), &DlgSaveToCloud::sig_WriteBack);
        m_wizard->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(kelto::testing::waitUntil([] { return !overlayRunning(); }, editing_tests::kLimit));
        return *m_wizard;
    }

    int currentPage() { return m_wizard->findChild<QStackedWidget*>()->currentIndex(); }
    ViewSaveDocSubmit& docStep() { return *m_wizard->findChild<ViewSaveDocSubmit*>(); }
    ViewDocsTreeWidget& docTree() { return *m_wizard->findChild<ViewDocsTreeWidget*>(); }

    // An unknown key is reported as a failure with its name, but the test goes on with an empty
    // record.
    BOMInfo docItem(const char* key)
    {
        BOMInfo record;
        EXPECT_TRUE(docTree().getItemData(QLatin1String(key), record)) << key;
        return record;
    }

    // Opens the document step's context menu on the item and picks "Edit".
    void editDocument(const char* key)
    {
        QTreeWidgetItem* target = docTree().findItemByKey(QLatin1String(key));
        ASSERT_NE(target, nullptr);
        pickFromContextMenu(docTree(), *docStep().findChild<QMenu*>(), *target, 0);
    }

    QList<int> writeBackCodes() const
    {
        // The command code is the signal's first argument; the codes stand in the order they were
        // emitted.
        QList<int> codes;
        for (const QList<QVariant>& emission : *m_writeBacks)
            codes << emission.at(0).toInt();
        return codes;
    }

    QPointer<DlgSaveToCloud> m_wizard;
    std::unique_ptr<QSignalSpy> m_writeBacks;
};

} // namespace workflows_tests
