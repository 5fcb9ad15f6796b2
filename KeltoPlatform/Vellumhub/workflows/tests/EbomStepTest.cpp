/*
 * Runs the EBOM step as a page of its own, without the wizard around it. SetUp() loads the
 * configuration and parses the gearbox drawing into the CAD data; a test may then replace the
 * drawing, queue replies or cut rights before showPage() creates the page and waits for its first
 * show. tree(), item() and triggerMenu() work on that page, so they need showPage() first. Queued
 * replies and dialog answers come from the base fixture.
 */
#include "EbomStepTest.h"

#include "foundation/SessionStore.h"
#include "shell/CMyACADControler.h"
#include "testing/WaitUntil.h"
#include "widgets/ViewEbomTreeWidget.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "TreeMenu.h"

namespace workflows_tests {

QString EbomStepTest::readFixture(const char* name)
{
    QFile file(QStringLiteral(KELTO_WORKFLOWS_TEST_DATA "/") + QLatin1String(name));
    // A file that can't be opened gives an empty string and reports no failure here.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString EbomStepTest::materialValue(const BOMInfo& record, const char* name)
{
    return record.enumOf(PropKind_Mat)->group(1).value(QLatin1String(name)).getValue();
}

QStringList EbomStepTest::linkIds(const EbomLinks& links)
{
    QStringList ids;
    for (const auto& link : links.removed)
        ids << link.value(QStringLiteral("bomLinkId"));
    return ids;
}

void EbomStepTest::SetUp()
{
    EditingServerTest::SetUp();
    // The attribute maps the configuration loads are the CAD program's.
    SessionStore::instance()->setCadType(QStringLiteral("AutoCAD"));
    loadTenantConfiguration();
    useDrawing(readFixture("gearbox-drawing.json"));
    // The set-up's own requests are dropped, so tests count only what they cause.
    m_server.clearRequests();
}

void EbomStepTest::TearDown()
{
    // The page goes first, while the base fixture it works with still stands.
    m_page.reset();
    EditingServerTest::TearDown();
}

void EbomStepTest::useDrawing(const QString& answer)
{
    CMyACADControler controller;
    controller.setRelationProps({QStringLiteral("code")});
    QString failure;
    // A failed ASSERT ends only this method; the calling test runs on.
    ASSERT_TRUE(controller.parseDrawingReply(answer, failure)) << failure.toStdString();
}

ViewSaveEbomSubmit& EbomStepTest::showPage()
{
    m_page = std::make_unique<ViewSaveEbomSubmit>();
    // Reset and connected before show(), because the signal comes during the first show.
    m_firstLinks = EbomLinks();
    QObject::connect(m_page.get(), &ViewSaveEbomSubmit::signal_LinksRead,
                     [this](const EbomLinks& links) { m_firstLinks = links; });
    m_page->show();
    // Starts the queued first show; without it settled() could find the page idle before any work
    // began.
    QCoreApplication::processEvents();
    EXPECT_TRUE(settled());
    return *m_page;
}

ViewEbomTreeWidget& EbomStepTest::tree()
{
    return *m_page->findChild<ViewEbomTreeWidget*>();
}

BOMInfo EbomStepTest::item(const char* key)
{
    BOMInfo record;
    // An unknown key fails the test and yields a default record.
    EXPECT_TRUE(tree().getItemData(QLatin1String(key), record)) << key;
    return record;
}

void EbomStepTest::grantFunctions(const QString& service, const QStringList& buttons)
{
    const QJsonObject granted{{"authed", true}, {"permissionButtons", QJsonArray::fromStringList(buttons)}};
    const QJsonObject reply{{"code", 200}, {"message", "success"}, {"data", QJsonArray{QJsonObject{{service, granted}}}}};
    // The reply must be waiting when the configuration is loaded again below.
    replyNext(QStringLiteral("/base-be/inter/checkAuthedServiceCodes"), 200,
              QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
    loadTenantConfiguration();
}

void EbomStepTest::expectEditorOrRefusal(const QString& editorClass, const QString& refusal)
{
    ASSERT_EQ(m_answers->records().size(), 1);
    if (refusal.isEmpty())
        EXPECT_EQ(m_answers->records().at(0).dialogClass, editorClass);
    else
        expectNotices({refusal});
}

void EbomStepTest::triggerMenu(const char* key, int index)
{
    QTreeWidgetItem* target = tree().findItemByKey(QLatin1String(key));
    ASSERT_NE(target, nullptr) << key;
    pickFromContextMenu(tree(), *m_page->findChild<QMenu*>(), *target, index);
}

} // namespace workflows_tests
