/*
 * Checks how CFuncCommon turns stored names, documents and reference rows into the data that
 * server calls and records need. Tables cover the name and address helpers; documentWithFiles()
 * builds a fresh document for each test of the document object; the last tests select reference
 * fields and match rows to properties, first on one record and then on a tree. The session store
 * is shared by the whole process, so the test that sets a file server there empties the setting
 * again at its end.
 */
#include "foundation/BOMInfoNode.h"
#include "foundation/SessionStore.h"
#include "serverapi/CFuncCommon.h"
#include "testing/TableRow.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

struct NameCase {
    const char* name;
    QString stored;
    QString code;
};

class ShadowLinkCodeTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ShadowLinkCodeTest, TakesThePartsBetweenFirstAndLast)
{
    EXPECT_EQ(CFuncCommon::shadowLinkCode(GetParam().stored), GetParam().code);
}

// With three or more parts the code is what lies between the first and the last slash, so
// "a/b/c/d.dwg" gives "b/c". The single-slash case is special: "a/b.dwg" gives the last part with
// a slash appended. No slash, or nothing between two slashes, gives an empty code.
INSTANTIATE_TEST_SUITE_P(CFuncCommon, ShadowLinkCodeTest,
    ::testing::Values(NameCase{"remoteNameGivesItsUuid", "att-1/0123abcd/bracket.dwg", "0123abcd"},
                      NameCase{"fourParts", "a/b/c/d.dwg", "b/c"},
                      NameCase{"twoPartsKeepTheSlash", "a/b.dwg", "b.dwg/"},
                      NameCase{"noSlash", "bracket.dwg", ""},
                      NameCase{"emptyPartsKept", "a//b.dwg", ""}),
    CaseName());

struct UrlCase {
    const char* name;
    QString type;
    QString url;
};

class StoredFileUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(StoredFileUrlTest, FollowsTheStorageType)
{
    // The host and bucket stay the same in every case, so a difference between the expected
    // addresses comes from the storage type alone.
    const QMap<QString, QString> config{{"type", GetParam().type}, {"surl", "obs.local"}, {"sbuck", "drawings"}};
    EXPECT_EQ(CFuncCommon::storedFileUrl(config, "att/u/a.dwg"), GetParam().url);
}

// The bucket goes before the host ("drawings.obs.local") or becomes the first path folder
// ("obs.local/drawings"), depending on the type. An unknown type such as "MINIO" is expected to
// take the first form, and "PRV_FAST_DFS" returns the name without any address.
INSTANTIATE_TEST_SUITE_P(CFuncCommon, StoredFileUrlTest,
    ::testing::Values(UrlCase{"huaweiObs", "PUB_HUA_WEI_OBS", "https://drawings.obs.local/att/u/a.dwg"},
                      UrlCase{"ceph", "PRV_CEPH", "https://obs.local/drawings/att/u/a.dwg"},
                      UrlCase{"fastDfsKeepsTheName", "PRV_FAST_DFS", "att/u/a.dwg"},
                      UrlCase{"otherAsObs", "MINIO", "https://drawings.obs.local/att/u/a.dwg"}),
    CaseName());

// A document as the save dialog hands it over: required properties, the
// class and lifecycle as reference units, and its files.
BOMInfo documentWithFiles()
{
    BOMInfo document;
    const auto set = [&document](const QString& name, const QString& value) {
        document.setProperty(PropKind_Doc, name, CBasePropertyUnit(value));
    };
    set("id", "doc-1");
    set("code", "DWG-001");
    set("attachmentId", "att-1");
    for (const QString reference : {"doc_classfiy_id", "lctemplate_id", "lctemplate_attribute_id"}) {
        // The shown text and the id differ on purpose, so a test can tell which of the two reached
        // the object. The alias makes the id readable under the reference's own name as well.
        CBasePropertyUnit unit("shown " + reference);
        unit.setAliases({{reference, "id"}});
        unit.setSubValue("id", "id of " + reference);
        document.setProperty(PropKind_Doc, reference + "_name", unit);
    }
    // Points into the document itself, so the entries added below are part of what is returned.
    auto* files = &document.document();
    // The fileType decides where a local file ends up: "3" is expected as an attachment, "2" as
    // the main file and "0" as a shadow inside the main file.
    files->addFile({{"IsLocalFile", "true"}, {"fileType", "3"}, {"name", "notes"}, {"format", "txt"}, {"url", "/w/notes.txt"}});
    files->addFile({{"IsLocalFile", "true"}, {"fileType", "2"}, {"name", "bracket"}, {"format", "dwg"}, {"url", "/w/bracket.dwg"},
                    {"md5", "m"}, {"size", "1 KB"}});
    files->addFile({{"IsLocalFile", "true"}, {"fileType", "0"}, {"name", "bracket"}, {"format", "pdf"}, {"url", "/w/bracket.pdf"}});
    // Has no fileType, so it is expected in neither the file list nor the shadows.
    files->addFile({{"IsLocalFile", "true"}, {"name", "untyped"}, {"url", "/w/untyped.bin"}});
    // Shares name and format with the local main file, so the upload is expected to put its id
    // into deleteFiles. The next entry has the same format but another name and must not be listed
    // there.
    files->addFile({{"IsLocalFile", "false"}, {"id", "file-old"}, {"name", "bracket"}, {"format", "dwg"}});
    files->addFile({{"IsLocalFile", "false"}, {"id", "file-kept"}, {"name", "other"}, {"format", "dwg"}});
    return document;
}

TEST(CFuncCommon, DocumentObjectListsAttachmentsThenMainFileWithShadows)
{
    SessionStore::instance()->setCadType("AutoCAD");
    QJsonObject object;
    ASSERT_TRUE(CFuncCommon::instance()->buildDocJson(documentWithFiles(), object));
    EXPECT_EQ(object.value("id").toString(), "doc-1");
    EXPECT_EQ(object.value("doc_classfiy_id").toString(), "id of doc_classfiy_id") << "the reference's id, not its name";
    EXPECT_EQ(object.value("lctemplate_id").toString(), "id of lctemplate_id");
    EXPECT_EQ(object.value("lctemplate_attribute_id").toString(), "id of lctemplate_attribute_id");
    const QJsonArray files = object.value("files").toArray();
    // Six entries shrink to two: the attachment and the main file. The pdf moves into the main
    // file's shadow array, the untyped entry is dropped, and the two stored files are not uploaded
    // again.
    ASSERT_EQ(files.size(), 2);
    const QJsonObject attachment = files[0].toObject();
    EXPECT_EQ(attachment.value("name").toString(), "notes");
    EXPECT_EQ(attachment.value("fromType").toString(), "QLH_CREATE_UPLOAD");
    EXPECT_EQ(attachment.value("interfaceType").toString(), "3");
    EXPECT_EQ(attachment.value("attachmentId").toString(), "att-1");
    EXPECT_EQ(attachment.value("docCode").toString(), "DWG-001");
    EXPECT_EQ(attachment.value("shadowLinkCode").toString(), "") << "a key the entry lacks is sent empty";
    const QJsonObject main = files[1].toObject();
    EXPECT_EQ(main.value("url").toString(), "/w/bracket.dwg");
    EXPECT_EQ(main.value("md5").toString(), "m");
    const QJsonArray shadows = main.value("shadow").toArray();
    ASSERT_EQ(shadows.size(), 1) << "an entry without fileType is left out";
    EXPECT_EQ(shadows[0].toObject().value("format").toString(), "pdf");
    EXPECT_EQ(object.value("deleteFiles").toArray(), (QJsonArray{QJsonObject{{"id", "file-old"}}}))
        << "the upload replaces the stored file of the same name and format";
}

TEST(CFuncCommon, DocumentWithoutMainFileStillSendsItsShadowHolder)
{
    BOMInfo document = documentWithFiles();
    auto* files = &document.document();
    // The entry is picked by its url alone, so the stored file of the same name and format stays
    // in the document.
    files->removeFile({{"url", "/w/bracket.dwg"}});
    QJsonObject object;
    ASSERT_TRUE(CFuncCommon::instance()->buildDocJson(document, object));
    const QJsonArray entries = object.value("files").toArray();
    ASSERT_EQ(entries.size(), 2);
    // Comparing the whole key list proves that the holder carries nothing but the shadows, not
    // even empty file fields.
    EXPECT_EQ(entries[1].toObject().keys(), QStringList{"shadow"});
}

class RequiredPropertyTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RequiredPropertyTest, EmptyRequiredPropertyGivesNoObject)
{
    BOMInfo document = documentWithFiles();
    document.setProperty(PropKind_Doc, GetParam(), CBasePropertyUnit(""));
    // A marker set beforehand shows that a failed build leaves the caller's object as it was,
    // rather than cleared or half filled.
    QJsonObject object{{"untouched", true}};
    EXPECT_FALSE(CFuncCommon::instance()->buildDocJson(document, object));
    EXPECT_TRUE(object.contains("untouched"));
}

// The three references are named by their "_name" properties, since the document stores them under
// those names; the object's own keys lack that ending.
INSTANTIATE_TEST_SUITE_P(CFuncCommon, RequiredPropertyTest,
    ::testing::Values("id", "doc_classfiy_id_name", "lctemplate_attribute_id_name", "lctemplate_id_name",
                      "attachmentId", "code"));

TEST(CFuncCommon, StoredEntryPointsAtTheObject)
{
    SessionStore::instance()->setFileServerConfig({{"type", "PRV_CEPH"}, {"surl", "ceph.local"}, {"sbuck", "b"}});
    DocFileMap stored;
    CFuncCommon::instance()->makeStoredFileEntry({{"name", "bracket"}, {"url", "/w/bracket.dwg"}}, "u1",
                                                 "att-1/u1/bracket.dwg", stored);
    // The entry passed in holds a local path, which must be replaced by the storage address: host
    // "ceph.local", then bucket "b", then the object name. The name "bracket" is carried over
    // unchanged.
    EXPECT_EQ(stored.value("url"), "https://ceph.local/b/att-1/u1/bracket.dwg");
    EXPECT_EQ(stored.value("shadowLinkCode"), "u1");
    EXPECT_EQ(stored.value("name"), "bracket");
    // An empty setting keeps this test's file server from leaking into tests that run later in the
    // same process.
    SessionStore::instance()->setFileServerConfig({});
}

JsonRes referenceField(const QString& name, int control, const QMap<QString, QString>& extra)
{
    JsonRes field;
    field.cItemName = name;
    field.iControlType = control;
    field.extraMap = extra;
    return field;
}

TEST(CFuncCommon, SelectsReferenceFieldsOncePerMappedName)
{
    AttrMap map;
    // The outer number is the area and the inner key a property name. Area 1 uses the companion
    // name "partclassid", which no field has as its item name; it can be found only through a
    // field's extraMap.
    map["A3"][0]["partclassid_name"] = {"类别", true, true};
    map["A3"][1]["partclassid"] = {"类别号", true, true};
    map["A3"][1]["unit_name"] = {"单位", true, true};
    // The first two fields have control types 55 and 57 and name their companions. "weight" has a
    // reference type but no companions and no mapping, and "code" has type 40 and no mapping, so
    // neither may be selected.
    const QVector<JsonRes> fields = {
        referenceField("partclassid_name", 55, {{"partclassid", "id"}, {"partclassid_name", "name"}}),
        referenceField("unit_name", 57, {{"unit", "id"}, {"unit_name", "name"}}),
        referenceField("weight", 55, {}),
        referenceField("code", 40, {})};
    QStringList selected;
    for (const JsonRes& field : CFuncCommon::selectRefFields(map, fields))
        selected << field.cItemName;
    // Key order: area 0 first ("partclassid_name"), then area 1 ("partclassid", "unit_name").
    EXPECT_EQ(selected, (QStringList{"partclassid_name", "partclassid_name", "unit_name"}));
}

CBasePropertyUnit row(const QString& id, const QString& name)
{
    CBasePropertyUnit unit(id);
    unit.setSubValue("id", id);
    unit.setSubValue("name", name);
    return unit;
}

TEST(CFuncCommon, MatchingRowReplacesThePropertyAndTheLastMatchStays)
{
    const JsonRes classField =
        referenceField("partclassid_name", 55, {{"partclassid", "id"}, {"partclassid_name", "name"}});
    CFuncCommon::RefData refData;
    // Two rows share the name "Plates", so the ids c2 and c3 show which match is kept.
    refData.insert(classField, {row("c1", "Bolts"), row("c2", "Plates"), row("c3", "Plates")});

    CBasePropertyEnum properties;
    properties.setProperty("partclassid_name", CBasePropertyUnit("Plates"));
    properties.setProperty("other", CBasePropertyUnit("Nothing"));
    CFuncCommon::matchRefValues(refData, properties);
    CBasePropertyUnit matched;
    ASSERT_TRUE(properties.getProperty("partclassid_name", matched));
    EXPECT_EQ(matched.getValue(), "Plates");
    // Reads the row's "id" under the name "partclassid", which works only if matching also gave
    // the unit the field's aliases.
    EXPECT_EQ(matched.subValue("partclassid"), "c3") << "the companion id is reachable through its alias";

    CBasePropertyEnum unmatched;
    unmatched.setProperty("partclassid_name", CBasePropertyUnit("Unknown class"));
    CFuncCommon::matchRefValues(refData, unmatched);
    ASSERT_TRUE(unmatched.getProperty("partclassid_name", matched));
    EXPECT_EQ(matched.getValue(), "Unknown class");
    // The value alone would not prove that nothing was replaced; the missing aliases show that the
    // unit is still the plain one set above.
    EXPECT_FALSE(matched.hasAliases());
}

TEST(CFuncCommon, MatchingWalksTheTreeRootFirst)
{
    const JsonRes unitField = referenceField("unit_name", 57, {{"unit", "id"}, {"unit_name", "name"}});
    CFuncCommon::RefData refData;
    refData.insert(unitField, {row("u1", "Piece")});
    BOMInfoNode root;
    root.record.setProperty(PropKind_Mat, "unit_name", CBasePropertyUnit("Piece"));
    BOMInfoNode child;
    child.record.setProperty(PropKind_Mat, "unit_name", CBasePropertyUnit("Piece"));
    root.appendChild(child);
    CFuncCommon::matchRefValuesTree(PropKind_Mat, refData, root);
    CBasePropertyUnit unit;
    // The child was given only "unit_name", yet the property is looked up as "unit", so this
    // succeeds only if matching reached the child and added the aliases.
    ASSERT_TRUE(root.child(0)->record.getProperty(PropKind_Mat, "unit", unit));
    EXPECT_EQ(unit.subValue("unit"), "u1");
}

} // namespace
