/*
 * Loads reference rows for a set of fields from the test server and then uses them to fill in a
 * record's ids from the names it shows. Loading takes the fields that the attribute map mentions,
 * reports a reference the server does not know in a dialog, and carries on with the others.
 * Matching works on the loaded rows, so it has to come after loading.
 */
#include "foundation/SessionStore.h"
#include "serverapi/CFuncCommon.h"
#include "testsupport/ScriptedAnswerer.h"

#include <gtest/gtest.h>

#include "CFuncQHttpsFixture.h"

namespace {

// The extra map ties record properties to columns of a reference row: the id key reads "id" and
// the field's own name reads "name". Matching relies on this to know which property receives the
// id.
JsonRes referenceField(const QString& name, const char* control, const QString& refType, const QString& idKey)
{
    JsonRes field;
    field.cItemName = name;
    field.cShowCaption = name;
    field.iControlType = CJsonParse::controlTypeCode(QLatin1String(control));
    field.cRefType = refType;
    field.extraMap = {{idKey, "id"}, {name, "name"}};
    return field;
}

QStringList namesOf(const QVector<CBasePropertyUnit>& rows)
{
    QStringList names;
    for (const CBasePropertyUnit& row : rows)
        names << row.subValue("name");
    return names;
}

class RefDataTest : public transport_tests::PlmServerTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the login needs the server it provides.
        PlmServerTest::SetUp();
        logIn();
    }
};

TEST_F(RefDataTest, LoadsTreeAndListReferencesAndMatchesRecordValues)
{
    AttrMap map;
    map["A3"][AttrMapArea_Title]["doc_classfiy_id_name"] = {"分类", true, true};
    // This entry uses the id key, while the field is called lctemplate_id_name. The reference is
    // loaded all the same.
    map["A3"][AttrMapArea_Title]["lctemplate_id"] = {"模板", true, true};
    map["A3"][AttrMapArea_Other]["missing_name"] = {"缺", true, true};
    const JsonRes classes = referenceField("doc_classfiy_id_name", "treerefer", "ref_docclassify_tree", "doc_classfiy_id");
    const JsonRes templates = referenceField("lctemplate_id_name", "refer", "ref_lctemplate", "lctemplate_id");
    const JsonRes missing = referenceField("missing_name", "listrefer", "ref_missing", "missing");
    // No map entry mentions this field, so it must add neither a result nor an error dialog.
    const JsonRes unmapped = referenceField("unit_name", "refer", "ref_unit", "unit");

    ScriptedAnswerer answers;
    // The answer is queued before the call because the error dialog opens while loading is still
    // running.
    answers.push(ScriptedAnswerer::click("pushButton_cancel"));
    CFuncCommon::RefData refData;
    const QString server = SessionStore::instance()->getServerUrl();
    EXPECT_TRUE(CFuncCommon::instance()->loadRefData(server + "/gds-be/pub/ref/getRefMeta?refCode=",
                                                     server + "/gds-be/inter/getRefData", map,
                                                     {classes, templates, missing, unmapped}, refData));
    ASSERT_EQ(answers.records().size(), 1) << "the unknown reference is reported and skipped";
    EXPECT_TRUE(answers.records()[0].texts.join(' ').contains("no such reference"))
        << answers.records()[0].texts.join(' ').toStdString();
    // Four fields go in and two come out: one is unknown to the server and one is not in the map.
    EXPECT_EQ(refData.keys().size(), 2);
    EXPECT_EQ(namesOf(refData.value(classes)).mid(0, 4),
              (QStringList{QString(), "Drawings", "Part drawings", "Assembly drawings"}))
        << "tree rows in pre-order, the tree's own root (no row of the server) first";
    EXPECT_EQ(namesOf(refData.value(templates)), (QStringList{"Standard material", "Standard document"}));

    BOMInfo document;
    document.setProperty(PropKind_Doc, "doc_classfiy_id_name", CBasePropertyUnit("Part drawings"));
    document.setProperty(PropKind_Doc, "lctemplate_id_name", CBasePropertyUnit("Standard document"));
    // The record holds only display names at this point. "Part drawings" is looked up among the
    // class rows and its id dc-110 is written under doc_classfiy_id.
    CFuncCommon::matchRefValues(refData, *document.enumOf(PropKind_Doc));
    CBasePropertyUnit unit;
    ASSERT_TRUE(document.getProperty(PropKind_Doc, "doc_classfiy_id", unit));
    EXPECT_EQ(unit.subValue("doc_classfiy_id"), "dc-110");
    ASSERT_TRUE(document.getProperty(PropKind_Doc, "lctemplate_id", unit));
    EXPECT_EQ(unit.subValue("lctemplate_id"), "lct-doc-std");
}

} // namespace
