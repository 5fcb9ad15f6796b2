/*
 * Supplies the documents and the shown view that the document tests work on. SetUp loads the
 * tenant's configuration once the base fixture is up; showView then creates the view, attaches
 * both signal spies before it sets the record and shows the view, and waits for the first show to
 * end. record and current read back what that view holds, so a test needs showView first. TearDown
 * drops the spies and the view before the base fixture ends.
 */
#include "DocumentEditServerTest.h"

#include "testing/WaitUntil.h"

namespace editing_tests {

const QString kDocDetailPath = QStringLiteral("/gds-be/inter/getDocDetailByCode");
const QString kDocDefaultsPath = QStringLiteral("/gds-be/inter/getDocInitData");
const QString kDocClassPath = QStringLiteral("/gds-be/inter/changeClassify");
const QString kDocLockPath = QStringLiteral("/gds-be/inter/aptDocsBizLock");
const QString kDocSubmitPath = QStringLiteral("/gds-be/inter/submitDocs");
const QString kFoundDocumentId = QStringLiteral("d-3001");

CDocPropertyEnum documentWith(std::initializer_list<std::pair<QString, QString>> values)
{
    CDocPropertyEnum record;
    for (const auto& value : values)
        record.setProperty(value.first, CBasePropertyUnit(value.second));
    return record;
}

CDocPropertyEnum foundDocument()
{
    return documentWith({{"code", "DWG-3001"}, {"revision", "A"}});
}

CDocPropertyEnum newDocument(const QString& classId)
{
    CDocPropertyEnum record = documentWith({{"name", "Bracket"}});
    CBasePropertyUnit picked(QStringLiteral("Part drawings"));
    // The aliases name the members a submission takes from the picked class: with `classId`
    // "dc-110" the row gets doc_classfiy_id "dc-110" and doc_classfiy_id_name "Part drawings".
    picked.setSubValue(QStringLiteral("id"), classId);
    picked.setSubValue(QStringLiteral("name"), QStringLiteral("Part drawings"));
    picked.setAliases({{QStringLiteral("doc_classfiy_id"), QStringLiteral("id")},
                       {QStringLiteral("doc_classfiy_id_name"), QStringLiteral("name")}});
    record.setProperty(QStringLiteral("doc_classfiy_id_name"), picked);
    return record;
}

void DocumentEditServerTest::SetUp()
{
    EditingServerTest::SetUp();
    loadTenantConfiguration();
}

void DocumentEditServerTest::TearDown()
{
    m_needClose.reset();
    m_submitted.reset();
    m_view.reset();
    EditingServerTest::TearDown();
}

ViewDocumentEdit& DocumentEditServerTest::showView(const CDocPropertyEnum& record)
{
    m_view = std::make_unique<ViewDocumentEdit>(false);
    m_needClose = std::make_unique<QSignalSpy>(m_view.get(), &ViewDocumentEdit::signal_NeedClose);
    m_submitted = std::make_unique<QSignalSpy>(m_view.get(), &ViewDocumentEdit::signal_SubmitRes);
    m_view->setEnum(record);
    m_view->resize(1000, 640);
    m_view->show();
    // A first show ends loaded or with a request to close. Waiting for isLoaded alone would run
    // into kLimit in the tests where the lookup or the lock fails.
    EXPECT_TRUE(kelto::testing::waitUntil(
        [&] { return m_view->widget() && !overlayRunning() && (m_view->isLoaded() || m_needClose->count() > 0); },
        kLimit))
        << "the first show did not end";
    return *m_view;
}

CDocPropertyEnum DocumentEditServerTest::record() const
{
    CDocPropertyEnum out;
    m_view->getEnum(out);
    return out;
}

QString DocumentEditServerTest::current(const QString& name) const
{
    return record().group(1).value(name).getValue();
}

} // namespace editing_tests
