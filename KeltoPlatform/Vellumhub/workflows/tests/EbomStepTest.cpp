#include "EbomStepTest.h"

#include "foundation/SessionStore.h"
#include "shell/CMyACADControler.h"
#include "testing/WaitUntil.h"
#include "widgets/ViewEbomTreeWidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

namespace workflows_tests {

QString EbomStepTest::readFixture(const char* name)
{
    QFile file(QStringLiteral(KELTO_WORKFLOWS_TEST_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString EbomStepTest::materialValue(const BOMInfo& record, const char* name)
{
    return record.enumOf(PropKind_Mat)->group(1).value(QLatin1String(name)).getValue();
}

QStringList EbomStepTest::linkIds()
{
    QList<QMap<QString, QString>> links;
    SessionStore::instance()->getBomLinks(links);
    QStringList ids;
    for (const auto& link : links)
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
    m_server.clearRequests();
}

void EbomStepTest::TearDown()
{
    m_page.reset();
    SessionStore::instance()->clearBomLinks();
    EditingServerTest::TearDown();
}

void EbomStepTest::useDrawing(const QString& answer)
{
    CMyACADControler controller;
    controller.setRelationProps({QStringLiteral("code")});
    QString failure;
    ASSERT_TRUE(controller.parseDrawingReply(answer, failure)) << failure.toStdString();
}

ViewSaveEbomSubmit& EbomStepTest::showPage()
{
    m_page = std::make_unique<ViewSaveEbomSubmit>();
    m_page->show();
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
    EXPECT_TRUE(tree().getItemData(QLatin1String(key), record)) << key;
    return record;
}

void EbomStepTest::triggerMenu(const char* key, int index)
{
    QTreeWidgetItem* target = tree().findItemByKey(QLatin1String(key));
    ASSERT_NE(target, nullptr) << key;
    tree().setCurrentItem(target);
    QMenu* menu = m_page->findChild<QMenu*>();
    // The menu runs modally as the user opens it; it closes at once, as when
    // the user picks an entry.
    const QMetaObject::Connection closing = QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        QMetaObject::invokeMethod(menu, [menu] { menu->close(); }, Qt::QueuedConnection);
    });
    QContextMenuEvent opened(QContextMenuEvent::Keyboard, tree().visualItemRect(target).center());
    QApplication::sendEvent(tree().viewport(), &opened);
    QObject::disconnect(closing);
    menu->actions().at(index)->trigger();
}

} // namespace workflows_tests
