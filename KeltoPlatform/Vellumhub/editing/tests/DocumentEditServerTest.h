#pragma once
#include "editing/ViewDocumentEdit.h"

#include <QSignalSpy>

#include <initializer_list>
#include <memory>
#include <utility>

#include "EditingServerTest.h"

namespace editing_tests {

extern const QString kDocDetailPath;
extern const QString kDocDefaultsPath;
extern const QString kDocClassPath;
extern const QString kDocLockPath;
extern const QString kDocSubmitPath;
// Document DWG-3001 A on plmsim, unlocked at start.
extern const QString kFoundDocumentId;

CDocPropertyEnum documentWith(std::initializer_list<std::pair<QString, QString>> values);
CDocPropertyEnum foundDocument();
// A new document named "Bracket" of the class picked as `classId`.
CDocPropertyEnum newDocument(const QString& classId);

// A session with the tenant's configuration and the document edit view
// against plmsim; the view runs shown, as in its dialog.
class DocumentEditServerTest : public EditingServerTest {
public:
    void replyNextTo(const QString& path, int status, const QString& body) { replyNext(path, status, body); }
    void editOnServer(const QString& fieldsJson)
    {
        ASSERT_TRUE(m_server.editRecord("documents", kFoundDocumentId.toStdString(), "reviewer02",
                                        fieldsJson.toStdString()));
    }

protected:
    void SetUp() override;
    void TearDown() override;

    // Shows a view on `record` and waits until its first show has ended.
    ViewDocumentEdit& showView(const CDocPropertyEnum& record);
    CDocPropertyEnum record() const;
    QString current(const QString& name) const;

    std::unique_ptr<ViewDocumentEdit> m_view;
    std::unique_ptr<QSignalSpy> m_needClose;
    std::unique_ptr<QSignalSpy> m_submitted;
};

} // namespace editing_tests
