#pragma once
#include "testsupport/ScriptedAnswerer.h"

#include <QModelIndex>
#include <QString>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QVector>

#include <chrono>
#include <functional>
#include <memory>

#include "CFuncQHttpsFixture.h"

class CMyAdaptiveWidget;
class QAbstractItemView;
class QWidget;

namespace editing_tests {

constexpr std::chrono::seconds kLimit{20};

// A logged-in session against plmsim for the editing dialogs, which run
// shown while the test plays the user's part. The program folder holds the
// repository's skins, so dialogs look as installed. Message boxes and the
// dialogs the code under test runs modally take their answers from a
// ScriptedAnswerer; an answer left unused fails the test.
class EditingServerTest : public transport_tests::PlmServerTest {
public:
    // Whether the loading overlay is up.
    static bool overlayRunning();
    // Clicks the button named `name` among the descendants of `parent`.
    static void click(QWidget& parent, const char* name);
    static void clickRow(QAbstractItemView& view, const QModelIndex& index);
    // The form control of that field among the descendants of `parent`; null when none.
    static CMyAdaptiveWidget* fieldOf(QWidget& parent, const QString& itemName);

protected:
    void SetUp() override;
    void TearDown() override;

    // The message boxes shown so far showed `texts`, one each, in this order.
    void expectNotices(const QStringList& texts) const;
    // The next reply of `path` is `body` with HTTP status `status`.
    void replyNext(const QString& path, int status, const QString& body);
    // Closes a message box.
    static ScriptedAnswerer::Answer closeNotice();
    // The bodies the server received on `path`, oldest first.
    QVector<QJsonObject> bodies(const QString& path);
    // The record `id` of a kind ("materials", "documents") as plmsim keeps it.
    QJsonObject storedRecord(const char* kind, const QString& id);
    // The number of records of a kind plmsim keeps.
    int storedCount(const char* kind);
    // Waits until every scripted answer was used and the overlay is down.
    bool settled();

    std::unique_ptr<ScriptedAnswerer> m_answers;
};

// Answers the reference picker: shows it, lets `choose` pick in the loaded
// picker, presses OK and waits for the picker to end.
ScriptedAnswerer::Answer pickWith(std::function<void(QWidget& picker)> choose);
// Picks the tree node captioned `caption`, once the picker shows it.
std::function<void(QWidget&)> treeNode(const QString& caption);

// The success reply carrying `data`.
inline QString envelope(const QJsonObject& data)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"code", 200}, {"data", data}}).toJson(QJsonDocument::Compact));
}

} // namespace editing_tests
