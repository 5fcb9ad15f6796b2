/*
 * Runs a shown ViewMaterialEdit against the simulated server and builds the records that the
 * material tests give it. The tenant configuration is loaded once the base fixture is set up;
 * showView then creates the view, attaches its spies, hands over the record and waits for the
 * first show to end. After that, record and current read the view's state back through getEnum, so
 * both need a view from showView first.
 */
#include "MaterialEditServerTest.h"

#include "testing/WaitUntil.h"


namespace editing_tests {

// The header's extern declarations give these constants external linkage; without them a
// namespace-scope const would stay local to this file.
const QString kDetailPath = QStringLiteral("/psdm-be/inter/getMatDetailByCode");
const QString kAutoCodePath = QStringLiteral("/psdm-be/bill/add");
const QString kLockPath = QStringLiteral("/psdm-be/inter/aptMatsBizLock");
const QString kSubmitPath = QStringLiteral("/psdm-be/inter/submitDevPart");
const QString kDefineListPath = QStringLiteral("/psdm-be/inter/getDefineListByClassifyId");
const QString kLifecyclePath = QStringLiteral("/base-be/inter/getLcTemplatesStAuthByUseIds");

const QString kFoundId = QStringLiteral("m-1003");

CBasePropertyEnum foundMaterial()
{
    // Code and revision together are what the detail lookup needs; the name, id and class come
    // from the reply.
    return material({{"code", "P-1003"}, {"revision", "B"}});
}

void MaterialEditServerTest::SetUp()
{
    EditingServerTest::SetUp();
    loadTenantConfiguration();
}

void MaterialEditServerTest::TearDown()
{
    // The spies go before the view they watch, and the view before the base fixture's teardown.
    m_needClose.reset();
    m_submitted.reset();
    m_view.reset();
    EditingServerTest::TearDown();
}

CBasePropertyEnum material(std::initializer_list<std::pair<QString, QString>> values)
{
    CBasePropertyEnum record;
    for (const auto& value : values)
        record.setProperty(value.first, CBasePropertyUnit(value.second));
    return record;
}

CBasePropertyUnit pickedClass(const QString& id, const QString& name)
{
    CBasePropertyUnit unit(name);
    unit.setSubValue(QStringLiteral("id"), id);
    unit.setSubValue(QStringLiteral("name"), name);
    // Puts the class below mc-100: id "mc-110" gives "/mc-100/mc-110", the path that the coding
    // request must send.
    unit.setSubValue(QStringLiteral("path"), QStringLiteral("/mc-100/") + id);
    unit.setSubValue(QStringLiteral("lct_id"), QStringLiteral("lct-mat-std"));
    // Lets subValue("partclassid") find the "id" column.
    unit.setAliases({{QStringLiteral("partclassid"), QStringLiteral("id")}});
    return unit;
}

ViewMaterialEdit& MaterialEditServerTest::showView(const CBasePropertyEnum& record)
{
    m_view = std::make_unique<ViewMaterialEdit>(false);
    // Attached before show, since the view can already ask to be closed during its first show.
    m_needClose = std::make_unique<QSignalSpy>(m_view.get(), &ViewMaterialEdit::signal_NeedClose);
    m_submitted = std::make_unique<QSignalSpy>(m_view.get(), &ViewMaterialEdit::signal_SubmitRes);
    m_view->setEnum(record);
    m_view->resize(1000, 640);
    m_view->show();
    EXPECT_TRUE(kelto::testing::waitUntil([&] { return m_view->widget() && !overlayRunning(); }, kLimit))
        << "the first show did not end";
    return *m_view;
}

CBasePropertyEnum MaterialEditServerTest::record() const
{
    CBasePropertyEnum out;
    m_view->getEnum(out);
    return out;
}

QString MaterialEditServerTest::current(const QString& name) const
{
    return record().group(1).value(name).getValue();
}

} // namespace editing_tests
