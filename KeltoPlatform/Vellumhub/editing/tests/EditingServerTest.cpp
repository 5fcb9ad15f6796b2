/*
 * Drives real editing dialogs against a simulated server. SetUp logs in and creates the
 * ScriptedAnswerer; a test queues the answers for the dialogs it expects, clicks, and calls
 * settled() to wait until the queue is used up and the overlay is gone. The server's request log
 * and stored records then show what the clicks caused. For the reference picker, treeNode supplies
 * the choice and pickWith wraps it into one queued answer that also confirms and waits for the
 * end.
 */
#include "EditingServerTest.h"

#include "editing/DlgReferenceBase.h"
#include "foundation/SessionStore.h"
#include "testing/WaitUntil.h"
#include "widgets/CMyAdaptiveWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

namespace editing_tests {

void EditingServerTest::SetUp()
{
    PlmServerTest::SetUp();
    logIn();
    // QFile::link does not overwrite, so the program folder must not hold a Skins entry yet.
    ASSERT_TRUE(QFile::link(QStringLiteral(KELTO_CLIENT_SOURCE_DIR "/Skins"),
                            SessionStore::instance()->getAppDir() + QStringLiteral("/Skins")));
    m_answers = std::make_unique<ScriptedAnswerer>();
}

void EditingServerTest::TearDown()
{
    // Read before the reset destroys the queue; EXPECT lets the rest of the teardown run after a
    // failure.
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
    // ASSERT leaves only this function, so a caller that must stop too wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

void EditingServerTest::clickRow(QAbstractItemView& view, const QModelIndex& index)
{
    ASSERT_TRUE(index.isValid());
    // An item outside the visible area has no usable rectangle, so it is scrolled in before
    // visualRect is taken. That rectangle is in viewport coordinates, hence the click on the
    // viewport.
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
}

CMyAdaptiveWidget* EditingServerTest::fieldOf(QWidget& parent, const QString& itemName)
{
    // The controls share one object name, so the field's cItemName tells them apart; the first
    // match wins.
    for (auto* control : parent.findChildren<CMyAdaptiveWidget*>(QStringLiteral("mValue"))) {
        if (control->field().cItemName == itemName)
            return control;
    }
    return nullptr;
}

void EditingServerTest::expectNotices(const QStringList& texts) const
{
    // Stops on a differing count, since at(i) below would run out of range. The count covers every
    // dialog answered since SetUp.
    ASSERT_EQ(m_answers->records().size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        const ScriptedAnswerer::Record& record = m_answers->records().at(i);
        EXPECT_EQ(record.dialogClass, QStringLiteral("DlgMessageBox"));
        // A whole text must match, not a part of one.
        EXPECT_TRUE(record.texts.contains(texts.at(i))) << record.texts.join(" | ").toStdString();
    }
}

void EditingServerTest::replyNext(const QString& path, int status, const QString& body)
{
    // With times at 1 the fault is used up by one request, so a retry gets the server's normal
    // answer.
    const QJsonObject fault{{"path", path}, {"status", status}, {"body", body}, {"times", 1}};
    ASSERT_TRUE(m_server.setFault(QJsonDocument(fault).toJson(QJsonDocument::Compact).toStdString()));
}

ScriptedAnswerer::Answer EditingServerTest::closeNotice()
{
    return ScriptedAnswerer::click(QStringLiteral("pushButton_cancel"));
}

QVector<QJsonObject> EditingServerTest::bodies(const QString& path)
{
    QVector<QJsonObject> found;
    // The log keeps each body as a string inside its own JSON, so it is parsed a second time here.
    for (const QJsonValue& request : requestsTo(path))
        found.append(json(request.toObject().value(QStringLiteral("body")).toString()));
    return found;
}

QJsonObject EditingServerTest::storedRecord(const char* kind, const QString& id)
{
    const QJsonArray all = QJsonDocument::fromJson(QByteArray::fromStdString(m_server.records(kind))).array();
    for (const QJsonValue& record : all) {
        if (record.toObject().value(QStringLiteral("id")).toString() == id)
            return record.toObject();
    }
    return {};
}

int EditingServerTest::storedCount(const char* kind)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(m_server.records(kind))).array().size();
}

bool EditingServerTest::settled()
{
    // With nothing queued, only the overlay is waited for; false means kLimit ran out.
    return kelto::testing::waitUntil([&] { return m_answers->pending() == 0 && !overlayRunning(); }, kLimit);
}

// Answers the reference picker: shows it, lets `choose` pick in the loaded
// picker, presses OK and waits for the picker to end.
ScriptedAnswerer::Answer pickWith(std::function<void(QWidget& picker)> choose)
{
    // Copies `choose`, because the answer runs after pickWith has returned.
    return [choose](QDialog& dialog) {
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        QWidget* picker = nullptr;
        const bool loaded = kelto::testing::waitUntil(
            [&] {
                picker = dialog.findChild<DlgReferenceBase*>();
                return picker && picker->isVisible() && !EditingServerTest::overlayRunning();
            },
            kLimit);
        if (!loaded) {
            ADD_FAILURE() << "no picker";
            dialog.reject();
            // Ends the dialog so that the modal call returns; the cast gives both returns the type
            // int, which the lambda's deduced type needs.
            return int(QDialog::Rejected);
        }
        choose(*picker);
        EditingServerTest::click(*picker, "pushButton_ok");
        EXPECT_TRUE(kelto::testing::waitUntil([&] { return finished.count() > 0; }, kLimit));
        return dialog.result();
    };
}

// Picks the tree node captioned `caption`, once the picker shows it.
std::function<void(QWidget&)> treeNode(const QString& caption)
{
    return [caption](QWidget& picker) {
        auto* tree = picker.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        QModelIndexList found;
        const bool shown = kelto::testing::waitUntil(
            [&] {
                // Starts at the first child of the first top-level node, so that top node itself
                // is not matched. The search repeats because nodes may load late.
                const QModelIndex first = tree->model()->index(0, 0, tree->model()->index(0, 0));
                found = tree->model()->match(first, Qt::DisplayRole, caption, 1, Qt::MatchExactly | Qt::MatchRecursive);
                return !found.isEmpty();
            },
            kLimit);
        ASSERT_TRUE(shown) << caption.toStdString();
        EditingServerTest::clickRow(*tree, found.first());
    };
}

} // namespace editing_tests
