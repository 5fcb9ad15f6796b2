#include "EditingServerTest.h"

#include "foundation/SessionStore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

namespace editing_tests {

void EditingServerTest::SetUp()
{
    PlmServerTest::SetUp();
    logIn();
    ASSERT_TRUE(QFile::link(QStringLiteral(KELTO_CLIENT_SOURCE_DIR "/Skins"),
                            SessionStore::instance()->getAppDir() + QStringLiteral("/Skins")));
    m_answers = std::make_unique<ScriptedAnswerer>();
}

void EditingServerTest::TearDown()
{
    EXPECT_EQ(m_answers->pending(), 0) << "scripted answers left unused";
    m_answers.reset();
    PlmServerTest::TearDown();
}

bool EditingServerTest::overlayRunning()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("DlgLoading_Gen") && window->isVisible())
            return true;
    }
    return false;
}

void EditingServerTest::click(QWidget& parent, const char* name)
{
    auto* button = parent.findChild<QPushButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

void EditingServerTest::clickRow(QAbstractItemView& view, const QModelIndex& index)
{
    ASSERT_TRUE(index.isValid());
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
}

void EditingServerTest::expectNotices(const QStringList& texts) const
{
    ASSERT_EQ(m_answers->records().size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        const ScriptedAnswerer::Record& record = m_answers->records().at(i);
        EXPECT_EQ(record.dialogClass, QStringLiteral("DlgMessageBox"));
        EXPECT_TRUE(record.texts.contains(texts.at(i))) << record.texts.join(" | ").toStdString();
    }
}

void EditingServerTest::replyNext(const QString& path, int status, const QString& body)
{
    const QJsonObject fault{{"path", path}, {"status", status}, {"body", body}, {"times", 1}};
    ASSERT_TRUE(m_server.setFault(QJsonDocument(fault).toJson(QJsonDocument::Compact).toStdString()));
}

ScriptedAnswerer::Answer EditingServerTest::closeNotice()
{
    return ScriptedAnswerer::click(QStringLiteral("pushButton_cancel"));
}

} // namespace editing_tests
