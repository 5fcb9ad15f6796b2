/*
 * Checks the values that SessionStore keeps for the running program, and the JsonRes field
 * description stored in it. The SessionStore tests work on the one object from instance(), so what
 * one test sets is visible to the next. For that reason several tests set a known state first and
 * put back the default or an empty value at the end. Values go in through setters and are read
 * back through getters, lookups or permission checks, before and after the clearing calls.
 */
#include "foundation/SessionStore.h"
#include "testing/TableRow.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace foundation_tests {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

struct CadTypeCase {
    const char* name;
    QString cadType;
    QString interfaceType;
};

class CadTypeTest : public ::testing::TestWithParam<CadTypeCase> {};

TEST_P(CadTypeTest, DerivesInterfaceType)
{
    SessionStore* store = SessionStore::instance();
    store->setCadType(GetParam().cadType);
    // The type is returned as it was set; "ug" is not changed to upper case here, just in the
    // derived interface type.
    EXPECT_EQ(store->getCadType(), GetParam().cadType);
    EXPECT_EQ(store->getInterfaceType(), GetParam().interfaceType);
}

// Both spellings of "ug" map to "UG". The other names tried, and the empty one, fall back to "3".
INSTANTIATE_TEST_SUITE_P(SessionStore, CadTypeTest,
    ::testing::Values(CadTypeCase{"lowerUg", "ug", "UG"},
                      CadTypeCase{"upperUg", "UG", "UG"},
                      CadTypeCase{"autocad", "AutoCAD", "3"},
                      CadTypeCase{"solidworks", "SolidWorks", "3"},
                      CadTypeCase{"empty", "", "3"}),
    CaseName());

TEST(SessionStore, ScreenSizeStartsAtFullHd)
{
    SessionStore* store = SessionStore::instance();
    // Zeros make sure that the expected numbers come from the store.
    int width = 0;
    int height = 0;
    store->getScreenSize(width, height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);

    store->setScreenSize(1280, 720);
    store->getScreenSize(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    // Puts the starting size back, because this test itself expects 1920 by 1080 on entry and
    // would fail when repeated in one process.
    store->setScreenSize(1920, 1080);
}

TEST(SessionStore, SysConfigLookupReportsAbsence)
{
    SessionStore* store = SessionStore::instance();
    // Starts from an empty configuration, whatever an earlier test left in the shared store.
    store->setSysConfig({});
    QString value = "unchanged";
    EXPECT_FALSE(store->getSysConfigValue("CAD_FileRelation", value));
    // A failed lookup must leave the output alone, so callers can preset a default in it.
    EXPECT_EQ(value, "unchanged");

    // The insert goes through the returned map and the following lookup finds it, so
    // getSysConfig() hands out the stored map itself and not a copy.
    store->getSysConfig().insert("CAD_FileRelation", "a(dwg)");
    EXPECT_TRUE(store->getSysConfigValue("CAD_FileRelation", value));
    EXPECT_EQ(value, "a(dwg)");
    store->setSysConfig({});
}

struct PermissionCase {
    const char* name;
    QMap<QString, QStringList> permissions;
    bool hasService;
    bool hasAdd;
};

class PermissionTest : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(PermissionTest, ChecksServiceAndFunction)
{
    SessionStore* store = SessionStore::instance();
    // The map leads from a service name to the functions granted in it.
    store->setFuncPermissions(GetParam().permissions);
    EXPECT_EQ(store->hasServicePermission("imp_gds_doc"), GetParam().hasService);
    EXPECT_EQ(store->hasFuncPermission("imp_gds_doc", "IMP_GDS_DOC_add"), GetParam().hasAdd);
    store->setFuncPermissions({});
}

// A service counts as permitted once its key exists, even with an empty list. A function must
// stand in the list of that same service with the same letter case: "IMP_GDS_DOC_add" below
// another service, or "imp_gds_doc_add" below the right one, grants nothing.
INSTANTIATE_TEST_SUITE_P(SessionStore, PermissionTest,
    ::testing::Values(
        PermissionCase{"serviceAbsent", {{"plm_psdm_dpmgt", {"IMP_GDS_DOC_add"}}}, false, false},
        PermissionCase{"emptyList", {{"imp_gds_doc", {}}}, true, false},
        PermissionCase{"otherFunction", {{"imp_gds_doc", {"IMP_GDS_DOC_edit"}}}, true, false},
        PermissionCase{"caseDiffers", {{"imp_gds_doc", {"imp_gds_doc_add"}}}, true, false},
        PermissionCase{"granted", {{"imp_gds_doc", {"IMP_GDS_DOC_edit", "IMP_GDS_DOC_add"}}}, true, true}),
    CaseName());

TenatInfo fullTenant()
{
    // The values are matched to fields by position, so a change in the field order of TenatInfo
    // has to be followed here.
    return TenatInfo{"Full", "Industry", "Short", "Code", "Area", "Address",
                     "logo.png", "2023-01-02 03:04:05", "https://example.test", ""};
}

void expectSameTenant(const TenatInfo& actual, const TenatInfo& expected)
{
    // Fields are compared one by one with EXPECT, so a failure names the field and the remaining
    // ones are still checked.
    EXPECT_EQ(actual.tenantFullname, expected.tenantFullname);
    EXPECT_EQ(actual.tenantIndustry, expected.tenantIndustry);
    EXPECT_EQ(actual.tenantName, expected.tenantName);
    EXPECT_EQ(actual.tenantCode, expected.tenantCode);
    EXPECT_EQ(actual.tenantArea, expected.tenantArea);
    EXPECT_EQ(actual.tenantAddress, expected.tenantAddress);
    EXPECT_EQ(actual.logo, expected.logo);
    EXPECT_EQ(actual.createtime, expected.createtime);
    EXPECT_EQ(actual.tenantOfficalWeb, expected.tenantOfficalWeb);
    EXPECT_EQ(actual.tenantId, expected.tenantId);
}

TEST(SessionStore, TenantRoundTripsAllTenTexts)
{
    SessionStore::instance()->setTenant(fullTenant());
    expectSameTenant(SessionStore::instance()->getTenant(), fullTenant());
}

TEST(SessionStore, ClearSessionForgetsOnlyTheTenantConfiguration)
{
    // Fills the session first, so that the emptiness checked after clearSession() is the work of
    // that call. The access token, the tenant and the document list survive; attribute maps, file
    // relations, file server settings, system configuration and permissions go.
    SessionStore* store = SessionStore::instance();
    JsonRes column;
    column.cItemName = "code";
    AttrMap map;
    map["tpl"][AttrMapArea_Title]["code"] = AttrMapItem{"CODE", true, true};

    store->setAccessToken("token-1");
    store->setTenant(fullTenant());
    store->setDocList({column}, {{"cFilterId", "7"}});
    // The same map goes into three separate places, and the three are checked one by one below;
    // clearing one does not stand for the others.
    store->setEbomAttrMap(map);
    store->setMatAttrMap(map);
    store->setDocAttrMap(map);
    store->setFileRelations({FileRelationRule{{"a"}, {"pdf"}, {true}}});
    store->setFileServerConfig({{"surl", "https://files.test"}, {"spwd", "secret"}});
    store->setSysConfig({{"CAD_FileRelation", "x"}});
    store->setFuncPermissions({{"imp_gds_doc", {"IMP_GDS_DOC_add"}}});

    store->clearSession();

    EXPECT_EQ(store->getAccessToken(), "token-1");
    expectSameTenant(store->getTenant(), fullTenant());
    // ASSERT stops the test here if the list is empty, since at(0) below needs an element.
    ASSERT_EQ(store->getDocListFields().size(), 1);
    EXPECT_EQ(store->getDocListFields().at(0).cItemName, "code");
    EXPECT_EQ(store->getDocListCondition().value("cFilterId"), "7");
    EXPECT_TRUE(store->getEbomAttrMap().isEmpty());
    EXPECT_TRUE(store->getMatAttrMap().isEmpty());
    EXPECT_TRUE(store->getDocAttrMap().isEmpty());
    EXPECT_TRUE(store->getFileRelations().isEmpty());
    EXPECT_TRUE(store->getFileServerConfig().isEmpty());
    EXPECT_TRUE(store->getSysConfig().isEmpty());
    EXPECT_FALSE(store->hasServicePermission("imp_gds_doc"));
    // The document list outlives clearSession(), so it needs its own call to leave nothing for
    // later tests.
    store->clearDocList();
}

TEST(SessionStore, FormsKeepGroupsKeysAndColumns)
{
    SessionStore* store = SessionStore::instance();
    JsonRes field;
    field.cItemName = "name";
    // The key list is passed beside the map because a QMap sorts its keys and cannot keep a
    // display order of its own.
    const QMap<QString, QVector<JsonRes>> groups{{"Base", {field}}};
    EXPECT_TRUE(store->setMatForm(groups, {"Base"}));
    EXPECT_TRUE(store->setMatFormColumns(3));

    QMap<QString, QVector<JsonRes>> outGroups;
    QStringList outKeys;
    EXPECT_TRUE(store->getMatForm(outGroups, outKeys));
    EXPECT_EQ(outKeys, QStringList{"Base"});
    EXPECT_EQ(outGroups.value("Base").at(0).cItemName, "name");
    EXPECT_EQ(store->getMatFormColumns(), 3);

    store->clearMatForm();
    // Reading a cleared form still succeeds. The outputs hold the earlier group at this point, so
    // the call has to overwrite them with empty values.
    EXPECT_TRUE(store->getMatForm(outGroups, outKeys));
    EXPECT_TRUE(outGroups.isEmpty());
    EXPECT_TRUE(outKeys.isEmpty());
    // Clearing the form also resets its column count, from 3 back to 0.
    EXPECT_EQ(store->getMatFormColumns(), 0);
    EXPECT_EQ(store->getDocFormColumns(), 0);
}

TEST(JsonRes, DefaultsAndOrderByItemName)
{
    const JsonRes field;
    EXPECT_EQ(field.iMark, 0);
    EXPECT_TRUE(field.cItemName.isEmpty());
    EXPECT_EQ(field.iMaxLength, 255);
    EXPECT_FALSE(field.bIsNull);
    EXPECT_EQ(field.iControlType, 0);
    EXPECT_TRUE(field.enumMap.isEmpty());
    EXPECT_TRUE(field.extraMap.isEmpty());

    JsonRes first;
    first.cItemName = "code";
    first.cShowCaption = "Code";
    // The twin differs in its caption but not in cItemName. QMap takes keys as equal when neither
    // is less than the other, so the second insert replaces the value and the size stays 1. Fields
    // with the same item name therefore cannot sit side by side as keys.
    JsonRes twin = first;
    twin.cShowCaption = "Other caption";
    QMap<JsonRes, int> keyed;
    keyed.insert(first, 1);
    keyed.insert(twin, 2);
    EXPECT_EQ(keyed.size(), 1);

    // JsonRes must be known to Qt's meta-type system to travel in a QVariant; registering it by
    // name also lets queued signals carry it.
    const QVariant carried = QVariant::fromValue(first);
    EXPECT_EQ(carried.value<JsonRes>().cShowCaption, "Code");
    EXPECT_STREQ(QMetaType::typeName(qRegisterMetaType<JsonRes>("JsonRes")), "JsonRes");
}

} // namespace foundation_tests
