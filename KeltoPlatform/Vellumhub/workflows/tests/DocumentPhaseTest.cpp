// The save wizard's document phase: the documents the server holds updated,
// the new ones added in their classes and written back, their files uploaded
// and related; against plmsim, on a drawing whose files are real files.
#include "foundation/CDocPropertyEnum.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/CadDataStore.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/ViewDocsTreeWidget.h"
#include "workflows/DlgSaveToCloud.h"
#include "workflows/DocumentPhase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "ProgressCanceller.h"
#include "SaveWizardTest.h"

namespace workflows_tests {
namespace {

using editing_tests::kLimit;
using kelto::testing::operator<<;

// Server paths the tests work with: requestsTo() and bodies() pick the logged requests of one
// path, and replyNext() scripts an answer for one. A path has to match what the client posts to,
// or a check that no request was made would pass without testing anything.
const QString kSubmitDocs = QStringLiteral("/gds-be/inter/submitDocs");
const QString kRelateFiles = QStringLiteral("/gds-be/inter/submitDocFiles");
const QString kDocumentForm = QStringLiteral("/gds-be/billmeta/getbill");
const QString kDocumentDefaults = QStringLiteral("/gds-be/inter/getDocInitData");
const QString kClassDefaults = QStringLiteral("/gds-be/inter/changeClassify");
const QString kRefMeta = QStringLiteral("/gds-be/pub/ref/getRefMeta");
const QString kLifecycleRules = QStringLiteral("/base-be/inter/getLcTemplatesStAuthByUseIds");
const QString kDetail = QStringLiteral("/gds-be/inter/getDocDetailByCode");
const QString kDocsDetail = QStringLiteral("/gds-be/inter/getDocsDetail");

// The codes of the documents a submitDocs body sends as `action`.
QStringList codesOf(const QJsonObject& body, const char* action)
{
    // A body without the action gives an empty list, because toArray() of a missing value is
    // empty. A document without a code still adds an empty string, so the list has as many entries
    // as documents were sent.
    QStringList codes;
    for (const QJsonValue& object : body.value(QLatin1String(action)).toArray())
        codes << object.toObject().value("code").toString();
    return codes;
}

// Each body sent one document, as `action`, in the order of `codes`, with
// the time-out `expireTime`.
void expectOnePerBody(const QVector<QJsonObject>& bodies, const char* action, const QStringList& codes, int expireTime)
{
    // A failed ASSERT returns from this helper only, not from the test. A caller that goes on to
    // index the bodies has to check their number itself, as the first-save test does.
    ASSERT_EQ(bodies.size(), codes.size());
    // The list that must stay empty: a body that adds a document may not update another at the
    // same time, nor the other way round.
    const char* other = QLatin1String(action) == QLatin1String("add") ? "update" : "add";
    for (int i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(codesOf(bodies.at(i), action), QStringList{codes.at(i)});
        EXPECT_TRUE(bodies.at(i).value(QLatin1String(other)).toArray().isEmpty());
        EXPECT_EQ(bodies.at(i).value("expireTime").toInt(), expireTime);
    }
}

// A document form with only the basic information, its classification field
// returning the class's id under `idName`, and with or without the reference.
QString documentForm(const QString& idName, bool withReference)
{
    // cRefRetId is itself JSON text inside the JSON form and maps a document field to a field of
    // the chosen class. With idName "doc_classfiy_id" the class id reaches the document; with
    // "classid" it lands under another name, which the case ObjectWithoutClassId uses to produce
    // documents that lack doc_classfiy_id.
    QJsonObject classField{{"cItemName", "doc_classfiy_id_name"}, {"cShowCaption", "Classification"},
                           {"cControlType", "refer"}, {"bIsNull", false},
                           {"cRefRetId", compact(QJsonObject{{idName, "id"}})}};
    // Without cRefType the form still has its classification field but names no reference to look
    // classes up in, which is what NoClassificationReference needs.
    if (withReference)
        classField.insert("cRefType", "ref_docclassify_tree");
    const QJsonArray controls{QJsonObject{{"cItemName", "code"}, {"cControlType", "input"}, {"bIsNull", true}},
                              QJsonObject{{"cItemName", "name"}, {"cControlType", "input"}, {"bIsNull", false}},
                              classField};
    const QJsonObject container{{"cNameResid", "P_QZ_PF_PC-UI_0000167332"}, {"cName", "基础信息"}, {"controls", controls}};
    const QJsonObject view{{"containers", QJsonArray{container}}};
    return compact({{"code", 200}, {"data", QJsonObject{{"viewApplication", QJsonObject{{"view", view}}}}}});
}

// A well-formed answer about the class reference whose template type is "table". The case
// TableReference expects the class name to count as unknown then, although the reply itself
// succeeds.
const QString kTableReference = compact(
    {{"code", 200},
     {"data", QJsonObject{{"refEntity", QJsonObject{{"cTpltype", "table"}}},
                          {"gridMeta",
                           QJsonObject{{"viewApplication",
                                        QJsonObject{{"view", QJsonObject{{"containers",
                                                                          QJsonArray{QJsonObject{
                                                                              {"cName", "table"},
                                                                              {"controls", QJsonArray{QJsonObject{
                                                                                               {"cItemName", "name"},
                                                                                               {"cControlType",
                                                                                                "input"}}}}}}}}}}}}}}}});

// --- the records handed to the file submission ----------------------------

struct DuplicateCase {
    std::string name;
    QStringList documents;  // "code/revision" each
    // Compared as a list, so the survivors must also keep their order.
    QStringList kept;
};

class DuplicateDocumentsTest : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateDocumentsTest, KeepsTheFirstOfACodeAtOneRevision)
{
    QVector<BOMInfo> records;
    // section() cuts the text at the slash: "D1/B" gives code D1 and revision B, "/A" an empty
    // code and "D1/" an empty revision.
    for (const QString& document : GetParam().documents) {
        BOMInfo record;
        record.setProperty(PropKind_Doc, "code", CBasePropertyUnit(document.section('/', 0, 0)));
        record.setProperty(PropKind_Doc, "revision", CBasePropertyUnit(document.section('/', 1, 1)));
        records.append(record);
    }
    // Works on the vector in place; the loop below reads back what is left.
    DocumentPhase::removeDuplicateDocuments(records);
    QStringList kept;
    for (const BOMInfo& record : records)
        kept << documentValue(record, "code") + "/" + documentValue(record, "revision");
    EXPECT_EQ(kept, GetParam().kept);
}

// Twins and ThirdAfterAnotherRevision mark the edge of the rule. In D1/A, D2/A, D1/A the last one
// goes, although another code stands between; in D1/A, D1/B, D1/A it stays, because D1 has
// appeared at another revision in between. Records with an empty code or an empty revision are not
// compared as duplicates, so even identical ones all stay.
INSTANTIATE_TEST_SUITE_P(
    Lists, DuplicateDocumentsTest,
    ::testing::Values(DuplicateCase{"Twins", {"D1/A", "D2/A", "D1/A"}, {"D1/A", "D2/A"}},
                      DuplicateCase{"ThirdAfterAnotherRevision", {"D1/A", "D1/B", "D1/A"}, {"D1/A", "D1/B", "D1/A"}},
                      DuplicateCase{"IncompleteOnesStay", {"/A", "/A", "D1/", "D1/"}, {"/A", "/A", "D1/", "D1/"}},
                      DuplicateCase{"Empty", {}, {}}),
    kelto::testing::CaseName());

struct ObjectCase {
    std::string name;
    bool onServer;
    std::vector<std::pair<QString, QString>> values;  // plain values
    // Order matters: the test takes entry 0 as the id and entry 1 as the name. The list holds both
    // or is empty.
    QStringList classSubValues;  // the class reference's "id" and "name"; none: no reference
    QJsonObject object;          // empty: not valid
    // Names of the fields reported as lacking, in the order they are reported.
    QStringList missing;
};

class DocumentObjectTest : public ::testing::TestWithParam<ObjectCase> {};

TEST_P(DocumentObjectTest, SendsOnlyWhatTheServerCanTake)
{
    const ObjectCase& row = GetParam();
    BOMInfo record;
    // This flag, not the presence of an id, decides which fields are required. A document on the
    // server needs its id; a new one needs a class id and a name, even if its values include an
    // id.
    if (row.onServer)
        record.orFlags(PropKind_Doc, CBasePropertyEnum::FlagOnServer);
    for (const auto& [name, value] : row.values)
        record.setProperty(PropKind_Doc, name, CBasePropertyUnit(value));
    if (!row.classSubValues.isEmpty()) {
        // One property that yields two JSON fields. The aliases map each document field to a
        // sub-value, so the reference with id dc-120 is sent as doc_classfiy_id "dc-120" and
        // doc_classfiy_id_name "Assembly drawings". Without the aliases the id would have no field
        // name to go under.
        CBasePropertyUnit reference(row.classSubValues.at(1));
        reference.setSubValue("id", row.classSubValues.at(0));
        reference.setSubValue("name", row.classSubValues.at(1));
        reference.setAliases({{"doc_classfiy_id", "id"}, {"doc_classfiy_id_name", "name"}});
        record.setProperty(PropKind_Doc, "doc_classfiy_id_name", reference);
    }
    // The array starts with an unrelated entry, so the size check below shows both that a valid
    // object is appended rather than replacing the list, and that a refused record leaves the list
    // as it was.
    QJsonArray objects{QJsonObject{{"earlier", "kept"}}};
    QStringList missing;

    const bool valid = DocumentPhase::buildDocumentJson(record, objects, &missing);

    EXPECT_EQ(valid, !row.object.isEmpty());
    EXPECT_EQ(missing, row.missing);
    EXPECT_EQ(objects.size(), valid ? 2 : 1);
    if (valid) {
        EXPECT_EQ(objects.at(1).toObject(), row.object) << compact(objects.at(1).toObject()).toStdString();
    }
}

// OnServer shows that an empty value is still sent: remark goes out as "". An empty id is
// different and counts as missing, just like an absent one, and so does a class reference whose id
// is empty. NewFromAnExistingOnesValues shows that the check does not stop at the first gap but
// reports the class id and the name together.
INSTANTIATE_TEST_SUITE_P(
    Objects, DocumentObjectTest,
    ::testing::Values(
        ObjectCase{"OnServer",
                   true,
                   {{"code", "D1"}, {"revision", "A"}, {"id", "d-1"}, {"remark", ""}},
                   {},
                   {{"code", "D1"}, {"revision", "A"}, {"id", "d-1"}, {"remark", ""}},
                   {}},
        ObjectCase{"OnServerWithoutId", true, {{"code", "D1"}, {"revision", "A"}}, {}, {}, {"id"}},
        ObjectCase{"OnServerWithAnEmptyId", true, {{"code", "D1"}, {"revision", "A"}, {"id", ""}}, {}, {}, {"id"}},
        ObjectCase{"NewInItsClass",
                   false,
                   {{"code", "D1"}, {"name", "Drawing"}},
                   {"dc-120", "Assembly drawings"},
                   {{"code", "D1"}, {"name", "Drawing"}, {"doc_classfiy_id", "dc-120"},
                    {"doc_classfiy_id_name", "Assembly drawings"}},
                   {}},
        ObjectCase{"NewWithAnEmptyReference", false, {{"name", "Drawing"}}, {"", ""}, {}, {"doc_classfiy_id"}},
        ObjectCase{"NewWithoutName", false, {{"code", "D1"}}, {"dc-120", "Assembly drawings"}, {}, {"name"}},
        ObjectCase{"NewFromAnExistingOnesValues",
                   false,
                   {{"code", "D1"}, {"revision", "A"}, {"id", "d-1"}},
                   {},
                   {},
                   {"doc_classfiy_id", "name"}}),
    kelto::testing::CaseName());

} // namespace

// The gearbox assembly drawing and the shaft drawing below it, both new
// documents in classes of their own; every material is on the server.
class DocumentPhaseTest : public SaveWizardTest {
protected:
    void SetUp() override
    {
        SaveWizardTest::SetUp();
        // The transfer library trusts the server's storage as the client trusts the server.
        qputenv("KELTO_FSTOW_CA_FILE", QByteArray::fromStdString(kelto::plmsim::PlmSimProcess::caFile()));
        // Gives each test the unedited drawing. A test that needs another one calls useSaveDrawing
        // again before it opens the wizard; the later call writes the files and the drawing anew.
        useSaveDrawing({});
    }

    // The drawing with `edits` (text, replacement) applied, "@DIR@" standing
    // for the folder of its files.
    void useSaveDrawing(const std::vector<std::pair<QString, QString>>& edits)
    {
        // The three files hold different sections on purpose: their MD5 sums differ, so a file
        // stored with the wrong document would show in the comparison of sums.
        m_gearbox = QString::fromStdString(m_files.write("gearbox.dwg", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n"));
        m_files.write("shaft.dwg", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n");
        m_files.write("housing.dwg", "0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n0\nEOF\n");
        QString drawing = readFixture("gearbox-save.json");
        // The edits run one after the other, each on the result of the one before, and replace
        // every occurrence. A text that is not found changes nothing and raises no error, so a
        // change to the fixture can turn an edit into a no-op without notice.
        for (const auto& [text, replacement] : edits)
            drawing.replace(text, replacement);
        // The folder is filled in last so that an edit may bring in "@DIR@" paths of its own, as
        // DuplicatesLeaveTheListFirst does.
        useDrawing(drawing.replace("@DIR@", QString::fromStdString(m_files.path())));
    }

    // Opens the wizard and turns to the document step; `beforeSubmit` may
    // change what the step holds.
    void openOnDocuments()
    {
        openWizard();
        // Taken before the click on Next, so a notice shown while the document step loads already
        // counts as later. laterNotices() skips the record at this index, which is normally
        // "Submit Sucess!".
        m_earlierNotices = m_answers->records().size();
        // Has to exist before anything can close the wizard, as a spy records only what is emitted
        // after its creation. A second opening replaces it, so closedAccepted() speaks of the
        // latest wizard.
        m_finished = std::make_unique<QSignalSpy>(m_wizard.data(), &QDialog::finished);
        // The signal carries only a command code, so the record is fetched from CadDataStore
        // inside the handler, while it is still the one this signal is about. Reading the store
        // after the save could not tell one added document from the next.
        QObject::connect(m_wizard.data(), &DlgSaveToCloud::sig_WriteBack, [this](int code) {
            if (code != PipeCmd_WriteDocument)
                return;
            BOMInfo written;
            CadDataStore::instance()->getDocWriteBack(written);
            m_writtenDocuments << documentValue(written, "code");
        });
        click(*m_wizard, "pushButton_next");
    }

    // Presses Submit and waits for the answers pushed so far to be used:
    // "Submit Sucess!" first, then `notices` more.
    void submit(int notices = 0)
    {
        // The answers are queued before the click because the notices open while the submission is
        // running. The number must fit what the test expects: an answer too many is left unused,
        // and the wait at the end then fails.
        m_answers->push(closeNotice());
        for (int i = 0; i < notices; ++i)
            m_answers->push(closeNotice());
        click(docStep(), "pushButton_submit");
        EXPECT_TRUE(settled());
    }

    // The whole save of the drawing, from opening the wizard.
    void save()
    {
        openOnDocuments();
        submit();
    }

    // Saves the drawing, then makes ready to save it again (startAgain): a
    // new wizard on the same drawing, with plmsim's request log emptied.
    void saveAndStartAgain()
    {
        save();
        EXPECT_TRUE(closedAccepted()) << laterNotices().join(" | ").toStdString();
        startAgain();
    }

    void startAgain()
    {
        // Only the wizard and the request log are discarded. The documents stay stored in plmsim,
        // which is what turns the next save into an update, while bodies() and requestsTo() report
        // that save alone.
        delete m_wizard.data();
        m_server.clearRequests();
        m_writtenDocuments.clear();
        useSaveDrawing({});
    }

    bool closedAccepted() const
    {
        // Requires exactly one finished signal, so a wizard still open and one that finished twice
        // both count as not accepted.
        return m_finished->size() == 1 && m_finished->at(0).at(0).toInt() == QDialog::Accepted;
    }

    // The messages shown after "Submit Sucess!".
    QStringList laterNotices() const
    {
        // With no earlier notice and three records, index 0 is "Submit Sucess!" and the messages
        // at 1 and 2 are returned. If nothing beyond the first was shown, the list is empty.
        QStringList shown;
        for (int i = m_earlierNotices + 1; i < m_answers->records().size(); ++i)
            shown << m_answers->records().at(i).texts.join(" ");
        return shown;
    }

    // The document of that code as plmsim keeps it.
    QJsonObject storedDocument(const QString& code)
    {
        // Reads the server's store rather than the requests, so it proves that a change arrived
        // and was kept. An unknown code gives an empty object, whose fields then read as empty
        // strings and empty arrays.
        const QJsonArray all = QJsonDocument::fromJson(QByteArray::fromStdString(m_server.records("documents"))).array();
        for (const QJsonValue& record : all) {
            if (record.toObject().value("code").toString() == code)
                return record.toObject();
        }
        return {};
    }

    void setDocItem(const char* key, const std::function<void(BOMInfo&)>& change)
    {
        // The change is made on a local record and has to be written back under the same key, or
        // the tree would keep its old values. Key "0" is the gearbox drawing, DWG-2001.
        BOMInfo record = docItem(key);
        change(record);
        ASSERT_TRUE(docTree().setItemDataByKey(QLatin1String(key), record));
    }

    kelto::testing::TempDir m_files;
    QString m_gearbox;
    std::unique_ptr<QSignalSpy> m_finished;
    // Index into the answer records where the submission's own notices begin; valid after
    // openOnDocuments.
    int m_earlierNotices = 0;
    QStringList m_writtenDocuments;
};

TEST_F(DocumentPhaseTest, TheFirstSaveAddsEachDocumentInItsClassAndTheSecondUpdatesThem)
{
    save();

    EXPECT_TRUE(closedAccepted()) << laterNotices().join(" | ").toStdString();
    const QVector<QJsonObject> added = bodies(kSubmitDocs);
    // Additions and updates are told apart by their time-out too: 1000000 for an added document
    // here, 120000 for an updated one in the second save below.
    expectOnePerBody(added, "add", {"DWG-2001", "DWG-1001"}, 1000000);
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added.at(0).value("add").toArray().at(0).toObject().value("doc_classfiy_id").toString(), "dc-120");
    EXPECT_EQ(added.at(1).value("add").toArray().at(0).toObject().value("doc_classfiy_id").toString(), "dc-110");
    // One write-back for the EBOM comes first, then one for each added document, so the CAD side
    // gets its documents only after the EBOM step is through.
    EXPECT_EQ(writeBackCodes(), (QList<int>{PipeCmd_WriteEbom, PipeCmd_WriteDocument, PipeCmd_WriteDocument}));
    EXPECT_EQ(m_writtenDocuments, (QStringList{"DWG-2001", "DWG-1001"})) << "one write-back per added document, pre-order";

    const QVector<QJsonObject> relations = bodies(kRelateFiles);
    // The documents are posted one to a body, but the relations of both files go together in a
    // single request.
    ASSERT_EQ(relations.size(), 1);
    EXPECT_EQ(relations.at(0).value("data").toArray().size(), 2);
    const QJsonObject drawing = storedDocument("DWG-2001");
    EXPECT_EQ(drawing.value("doc_classfiy_id").toString(), "dc-120");
    EXPECT_EQ(drawing.value("lctemplate_attribute_id").toString(), "st-doc-draft");
    const QJsonArray files = drawing.value("docFileList").toArray();
    ASSERT_EQ(files.size(), 1);
    QFile local(m_gearbox);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    // Compares the sum the server keeps with one computed here from the local file, as lower-case
    // hex, so the client's own calculation is not taken for granted.
    EXPECT_EQ(files.at(0).toObject().value("md5").toString(),
              QString::fromLatin1(QCryptographicHash::hash(local.readAll(), QCryptographicHash::Md5).toHex()));
    // Noted before the second save, to show afterwards that updating created no further records.
    const int documents = storedCount("documents");

    startAgain();
    save();

    EXPECT_TRUE(closedAccepted()) << laterNotices().join(" | ").toStdString();
    expectOnePerBody(bodies(kSubmitDocs), "update", {"DWG-2001", "DWG-1001"}, 120000);
    EXPECT_EQ(writeBackCodes(), QList<int>{PipeCmd_WriteEbom}) << "an updated document is not written back";
    EXPECT_EQ(storedCount("documents"), documents);
    EXPECT_EQ(storedDocument("DWG-2001").value("docFileList").toArray().size(), 1) << "the upload replaced the file";
}

// The phase on its own, without the wizard, on the document tree the wizard
// builds from the EBOM step's.
class DocumentPhaseAloneTest : public DocumentPhaseTest {
protected:
    BOMInfoNode documentTree()
    {
        // Takes the same route as the wizard, the EBOM page's tree passed through the static
        // buildDocTree, so the phase gets realistic input although no document step is opened.
        BOMInfoNode ebom;
        showPage().getEbomTree(ebom);
        BOMInfoNode tree;
        DlgSaveToCloud::buildDocTree(ebom, tree);
        return tree;
    }

    bool runPhase(BOMInfoNode& tree)
    {
        // The client and the window are declared before the phase, which is given both, so they
        // are destroyed after it. The callback stands in for the wizard's write-back and collects
        // the codes for the checks.
        CFuncQHttps https(nullptr);
        QWidget window;
        DocumentPhase phase(https, &window, *DlgLoading_Gen::getInstance(),
                            [this](const BOMInfo& record) { m_writtenDocuments << documentValue(record, "code"); });
        return phase.run(tree);
    }
};

TEST_F(DocumentPhaseAloneTest, AddsTheDocumentsInTheirClassesWithTheirFiles)
{
    BOMInfoNode tree = documentTree();

    EXPECT_TRUE(runPhase(tree));

    EXPECT_EQ(m_writtenDocuments, (QStringList{"DWG-2001", "DWG-1001"}));
    const QJsonObject drawing = storedDocument("DWG-2001");
    EXPECT_EQ(drawing.value("doc_classfiy_id").toString(), "dc-120");
    EXPECT_EQ(drawing.value("docFileList").toArray().size(), 1);
    EXPECT_EQ(storedDocument("DWG-1001").value("doc_classfiy_id").toString(), "dc-110");
    // The phase was handed the shared loading overlay and has to leave it stopped when it returns.
    EXPECT_FALSE(overlayRunning());
}

TEST_F(DocumentPhaseAloneTest, AFormTheServerDoesNotGiveAddsNothing)
{
    BOMInfoNode tree = documentTree();
    const int documents = storedCount("documents");
    // The transport failure leads to two notices, the request's own error and then the phase's
    // message. Two answers are therefore queued before the phase starts, since run() returns only
    // when it is finished.
    replyNext(kDocumentForm, 500, "");
    m_answers->push(closeNotice());
    m_answers->push(closeNotice());

    EXPECT_FALSE(runPhase(tree));

    ASSERT_TRUE(settled());
    ASSERT_EQ(m_answers->records().size(), 2);
    EXPECT_TRUE(m_answers->records().at(0).texts.join(" ").contains("Request Error :"));
    EXPECT_TRUE(m_answers->records().at(1).texts.join(" ").contains("UI Request Fail!"));
    EXPECT_TRUE(m_writtenDocuments.isEmpty());
    EXPECT_EQ(storedCount("documents"), documents);
    EXPECT_TRUE(requestsTo(kSubmitDocs).isEmpty());
}

TEST_F(DocumentPhaseTest, DefaultsFillWhatTheDrawingLeavesEmptyAndTheClassDecidesItsLifecycle)
{
    openOnDocuments();
    // Typed text in a field the class decides. It must lose to the class's default, whereas the
    // drawing's revision B has to survive the document default "A" scripted below.
    setDocItem("0", [](BOMInfo& record) {
        record.setProperty(PropKind_Doc, "lctemplate_attribute_id_name", CBasePropertyUnit("Typed into the drawing"));
    });
    replyNext(kDocumentDefaults, 200,
              compact({{"code", 200},
                       {"data", QJsonObject{{"revision", "A"}, {"version", "1"}, {"remark", "from the defaults"},
                                            {"lctemplate_attribute_id_name", "Draft"},
                                            {"lctemplate_attribute_id", "st-doc-draft"}}}}));
    // The class's answer uses names of its own: id ends up in lctemplate_id, and begin_state_id in
    // lctemplate_attribute_id. The state name therefore ends as "In review", neither the typed
    // text nor the "Draft" of the document defaults.
    replyNext(kClassDefaults, 200,
              compact({{"code", 200},
                       {"data", QJsonObject{{"id", "lct-doc-std"}, {"name", "Standard document"},
                                            {"begin_state_id", "st-doc-review"}, {"begin_state_id_name", "In review"}}}}));
    submit();

    const QVector<QJsonObject> added = bodies(kSubmitDocs);
    ASSERT_FALSE(added.isEmpty());
    const QJsonObject first = added.at(0).value("add").toArray().at(0).toObject();
    EXPECT_EQ(first.value("revision").toString(), "B") << "a document default never replaces the drawing's value";
    EXPECT_EQ(first.value("version").toString(), "1");
    EXPECT_EQ(first.value("remark").toString(), "from the defaults");
    EXPECT_EQ(first.value("lctemplate_attribute_id_name").toString(), "In review") << "the class's default does";
    EXPECT_EQ(first.value("lctemplate_attribute_id").toString(), "st-doc-review");
    EXPECT_EQ(first.value("lctemplate_id").toString(), "lct-doc-std");
}

struct StopCase {
    std::string name;
    std::vector<std::pair<QString, QString>> drawingEdits;
    // Scripted replies once the document step has loaded: path, status, body.
    std::vector<std::tuple<QString, int, QString>> replies;
    QStringList notices;  // shown after "Submit Sucess!", each containing the text, in order
    // Differs from `written` where a document was posted but the server refused it, as in
    // RefusedByTheServer: both codes are posted and only DWG-1001 is written back.
    QStringList posted;   // codes of the documents posted as new
    QStringList written;  // codes of the documents added and written back
};

class DocumentStopTest : public DocumentPhaseTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(DocumentStopTest, StopsWithTheWizardOpenAndSaysWhy)
{
    const StopCase& row = GetParam();
    // The edits come before the wizard opens, because it reads the drawing then. The replies are
    // scripted after the document step has loaded, so that loading it does not use them up.
    useSaveDrawing(row.drawingEdits);
    openOnDocuments();
    for (const auto& [path, status, body] : row.replies)
        replyNext(path, status, body);

    // The same list gives the number of answers to queue and the texts to compare, so an
    // unexpected notice and a missing one both make the case fail.
    submit(row.notices.size());

    EXPECT_EQ(laterNotices().size(), row.notices.size()) << laterNotices().join(" | ").toStdString();
    // Bounded by both lists, because the size check above is an EXPECT and lets the test go on
    // after a mismatch.
    for (int i = 0; i < row.notices.size() && i < laterNotices().size(); ++i)
        EXPECT_TRUE(laterNotices().at(i).contains(row.notices.at(i))) << laterNotices().at(i).toStdString();
    QStringList added;
    for (const QJsonObject& body : bodies(kSubmitDocs)) {
        EXPECT_TRUE(body.contains("add") && body.contains("update")) << "no object, no post";
        added << codesOf(body, "add");
    }
    EXPECT_EQ(added, row.posted);
    EXPECT_EQ(m_writtenDocuments, row.written);
    // Holds in every case, even where a document was added: one document that is not on the server
    // is enough to keep the phase from relating any file.
    EXPECT_TRUE(requestsTo(kRelateFiles).isEmpty());
    EXPECT_TRUE(m_wizard && m_wizard->isVisible());
}

// The notice starts with the position of a document in the list, counted from 0, so the cases put
// a number in front of this text. The wording is matched literally and has to stay as the client
// shows it.
const QString kNotOnServer = QStringLiteral(" Document is not Exit In PLM ,Please Add First!");

// A failure that concerns all documents, such as a missing form, stops before any post. One that
// concerns a single document lets the other go through, and the check before the files then stops
// the phase. A scripted reply serves one request: in TableReference the second document's lookup
// gets the real answer, so DWG-1001 is still added. In DuplicatesLeaveTheListFirst the repeated
// DWG-1001 is gone before counting, which puts DWG-1002, the one without a class, at position 2
// instead of 3.
INSTANTIATE_TEST_SUITE_P(
    Stops, DocumentStopTest,
    ::testing::Values(
        StopCase{"FormNotLoaded", {}, {{kDocumentForm, 500, ""}}, {"Request Error :", "UI Request Fail!"}, {}, {}},
        StopCase{"NoClassificationReference",
                 {},
                 {{kDocumentForm, 200, documentForm("doc_classfiy_id", false)}},
                 {"Missing classification reference information!"},
                 {},
                 {}},
        StopCase{"DefaultsNotLoaded",
                 {},
                 {{kDocumentDefaults, 200, R"({"code":500,"message":"defaults are offline"})"}},
                 {"defaults are offline", "Query Doc default information Fail!"},
                 {},
                 {}},
        StopCase{"UnknownClass",
                 {{"Assembly drawings", "Gear drawings"}},
                 {},
                 {"Exits unknown classification  !", "0" + kNotOnServer},
                 {"DWG-1001"},
                 {"DWG-1001"}},
        StopCase{"TableReference",
                 {},
                 {{kRefMeta, 200, kTableReference}},
                 {"Exits unknown classification  !", "0" + kNotOnServer},
                 {"DWG-1001"},
                 {"DWG-1001"}},
        StopCase{"EmptyRequiredField",
                 {{R"("CAD_name":"Gearbox assembly")", R"("CAD_name":"")"},
                  {R"("QOX-TITLE:NAME":"Gearbox assembly",)", ""}},
                 {},
                 {"Validate failed :", "0" + kNotOnServer},
                 {"DWG-1001"},
                 {"DWG-1001"}},
        StopCase{"NoClassNameAndNoCode",
                 {{R"("QOX-TITLE:DOCCLASS":"Assembly drawings")", R"("QOX-TITLE:DOCCLASS":"")"},
                  {R"("QOX-BOM:DOCNO":"DWG-1001",)", ""}},
                 {},
                 {"0" + kNotOnServer},
                 {},
                 {}},
        StopCase{"ObjectWithoutClassId",
                 {},
                 {{kDocumentForm, 200, documentForm("classid", true)}},
                 {"Document DWG-2001 B is not sent: it lacks doc_classfiy_id.",
                  "Document DWG-1001 A is not sent: it lacks doc_classfiy_id.", "0" + kNotOnServer},
                 {},
                 {}},
        StopCase{"DuplicatesLeaveTheListFirst",
                 {{R"("CAD_name":"Cover plate","CAD_config":"",)",
                   R"("CAD_name":"Drive shaft","CAD_config":"","CAD_fullpath":"@DIR@/shaft.dwg",)"},
                  {R"("QOX-BOM:PARTNO":"P-1003","QOX-BOM:REV":"B","QOX-BOM:NAME":"Cover plate","QOX-BOM:QTY":"3"},"Child":[]})",
                   R"("QOX-BOM:PARTNO":"P-1001","QOX-BOM:REV":"A","QOX-BOM:NAME":"Shaft as drawn","QOX-BOM:QTY":"1",)"
                   R"("QOX-BOM:DOCNO":"DWG-1001","QOX-BOM:DOCCLASS":"Part drawings"},"Child":[]},)"
                   R"({"CAD_name":"Bearing housing","CAD_config":"","CAD_fullpath":"@DIR@/housing.dwg","CAD_NodeType":"2",)"
                   R"("Property":{"QOX-BOM:PARTNO":"P-1002","QOX-BOM:REV":"A","QOX-BOM:NAME":"Bearing housing",)"
                   R"("QOX-BOM:QTY":"1","QOX-BOM:DOCNO":"DWG-1002"},"Child":[]})"}},
                 {},
                 {"2" + kNotOnServer},
                 {"DWG-2001", "DWG-1001"},
                 {"DWG-2001", "DWG-1001"}},
        StopCase{"RefusedByTheServer",
                 {},
                 {{kSubmitDocs, 200, R"({"code":200,"success":"0","data":{"add":[{"__message":"name taken"}]}})"}},
                 {"name taken", "0" + kNotOnServer},
                 {"DWG-2001", "DWG-1001"},
                 {"DWG-1001"}}),
    kelto::testing::CaseName());

TEST_F(DocumentPhaseTest, AnUpdateTheServerRefusesStopsThePhaseAfterTheWholePass)
{
    saveAndStartAgain();
    const QString drawingId = storedDocument("DWG-2001").value("id").toString();
    // A lock held by another user makes the server refuse the update. The locked drawing is the
    // first in the order, so an update of DWG-1001 afterwards proves that the pass goes on after a
    // refusal.
    ASSERT_TRUE(m_server.lockRecord("documents", drawingId.toStdString(), "reviewer02"));

    openOnDocuments();
    submit(1);

    ASSERT_EQ(laterNotices().size(), 1);
    EXPECT_TRUE(laterNotices().at(0).contains("locked by")) << laterNotices().at(0).toStdString();
    const QVector<QJsonObject> sent = bodies(kSubmitDocs);
    ASSERT_EQ(sent.size(), 2) << "the other document is still updated";
    EXPECT_EQ(codesOf(sent.at(1), "update"), QStringList{"DWG-1001"});
    EXPECT_TRUE(requestsTo(kRelateFiles).isEmpty());
    EXPECT_TRUE(m_wizard->isVisible());
}

TEST_F(DocumentPhaseTest, ADocumentSavedFromItsEditorIsCheckedButNotSentAgain)
{
    saveAndStartAgain();
    openOnDocuments();
    // Clears the mark by which the phase knows that a document still has values to send. The
    // record stays in the list, so its lifecycle check and its file are not affected.
    setDocItem("0", [](BOMInfo& record) { documentOf(record).setFlag(false); });

    submit();

    EXPECT_TRUE(closedAccepted());
    int documentChecks = 0;
    // The same path also takes bodies with other keys; only those asking about documents are
    // counted.
    for (const QJsonObject& body : bodies(kLifecycleRules))
        documentChecks += body.value("key").toString() == QLatin1String("doc") ? 1 : 0;
    EXPECT_EQ(documentChecks, 2) << "both documents' lifecycle checked";
    const QVector<QJsonObject> sent = bodies(kSubmitDocs);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(codesOf(sent.at(0), "update"), QStringList{"DWG-1001"});
    EXPECT_EQ(bodies(kRelateFiles).at(0).value("data").toArray().size(), 2) << "its files still go";
}

TEST_F(DocumentPhaseTest, AnExistingDocumentWithoutItsIdIsNeverPosted)
{
    saveAndStartAgain();
    openOnDocuments();
    // Only the id is emptied; the record still counts as on the server. That has to lead to the
    // message about the missing id and not to the document being offered as new.
    setDocItem("0", [](BOMInfo& record) { record.setProperty(PropKind_Doc, "id", CBasePropertyUnit()); });

    submit(1);

    ASSERT_EQ(laterNotices().size(), 1);
    EXPECT_TRUE(laterNotices().at(0).contains("Document DWG-2001 B is not sent: it lacks id."));
    const QVector<QJsonObject> sent = bodies(kSubmitDocs);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(codesOf(sent.at(0), "update"), QStringList{"DWG-1001"});
    EXPECT_TRUE(requestsTo(kRelateFiles).isEmpty());
}

TEST_F(DocumentPhaseTest, CancelReachesTheUploadWhileTheWizardRunsModally)
{
    // The first of the two uploads to arrive waits two minutes for its answer.
    ASSERT_TRUE(m_server.setFault(R"({"path": "/kelto-drawings/*", "delayMs": 120000, "times": 1})"));
    // Presses Cancel once one file is through. The other upload is by then the one held back by
    // the delay, so the cancel has to break off a transfer that is waiting for its answer.
    ProgressCanceller user(&ProgressCanceller::aFileIsThrough);
    QElapsedTimer clock;
    bool stayedOpen = false;
    // The main window runs the wizard modally; the user goes to the
    // document step and presses Submit there.
    m_wizard = new DlgSaveToCloud();
    // exec() below blocks until the wizard closes, so the user's steps are queued here and run
    // inside its event loop.
    QTimer::singleShot(0, m_wizard.data(), [&] {
        // Lets the events already waiting run first; otherwise the wait below could find no
        // overlay simply because loading had not started yet.
        QCoreApplication::processEvents();
        ASSERT_TRUE(kelto::testing::waitUntil([] { return !overlayRunning(); }, kLimit));
        click(*m_wizard, "pushButton_next");
        m_answers->push(closeNotice());  // "Submit Sucess!"
        clock.start();
        click(docStep(), "pushButton_submit");
        // The EBOM's reply runs the document phase, the upload with it.
        EXPECT_TRUE(settled());
        // Read before close(), which hides the wizard and ends exec().
        stayedOpen = m_wizard->isVisible();
        m_wizard->close();
    });
    // The qualified name calls QDialog's own exec, whatever DlgSaveToCloud declares under that
    // name.
    m_wizard->QDialog::exec();  // as the built-in answerer runs it: shown, waiting for the user

    EXPECT_TRUE(user.clicked());
    // Far below the delay of 120000 ms, so the limit can only be met if the waiting upload was
    // broken off.
    EXPECT_LT(clock.elapsed(), 30000) << "the slow upload was stopped, not waited out";
    EXPECT_TRUE(stayedOpen);
    // The single record is "Submit Sucess!".
    EXPECT_EQ(m_answers->records().size(), 1) << "a cancel asked for is not reported";
    EXPECT_TRUE(requestsTo(kRelateFiles).isEmpty()) << "no file is related";
}

TEST_F(DocumentPhaseTest, DetailsOfAnotherDocumentAreRefusedAndNothingIsUpdated)
{
    saveAndStartAgain();
    const QJsonObject drawing = storedDocument("DWG-2001");
    const QJsonObject shaft = storedDocument("DWG-1001");
    // plmsim's own answer to the document step's query, its elements swapped.
    const auto item = [](const QJsonObject& document) {
        // The same kind of query item as the wizard's, with an empty id: the document is asked for
        // by code and revision.
        return QJsonObject{{"code", document.value("code")}, {"revision", document.value("revision")}, {"id", ""},
                           {"file", "1"}};
    };
    CFuncQHttps http(nullptr);
    QString swapped;
    // Asks for the shaft first and the drawing second, the reverse of the wizard's order. Both
    // elements are genuine answers, so only a comparison of code and revision can reveal that each
    // belongs to the other document.
    ASSERT_EQ(http.postJsonSync(url(kDocsDetail), {{"data", QJsonArray{item(shaft), item(drawing)}}}, 20000, swapped),
              200);
    // Scripted before the wizard opens, because the document step sends this query while it loads.
    replyNext(kDocsDetail, 200, swapped);
    m_answers->push(closeNotice());  // the reply is refused

    openOnDocuments();

    ASSERT_EQ(m_answers->records().size(), m_earlierNotices + 1);
    EXPECT_TRUE(m_answers->records().last().texts.join(" ").contains("Analysis")) << "the user sees an error";
    EXPECT_FALSE(docItem("0").enumFlagBit1(PropKind_Doc));
    EXPECT_EQ(documentValue(docItem("0"), "code"), QStringLiteral("DWG-2001"));
    EXPECT_TRUE(documentValue(docItem("0"), "id").isEmpty()) << "no other document's id";

    const int documents = storedCount("documents");
    // Not known to be on the server, each document is offered as new, which
    // the server refuses, and the phase stops before the files.
    submit(3);

    // (laterNotices() starts after the refusal, with "Submit Sucess!".)
    const QStringList expected{"Submit Sucess!", "document DWG-2001 B exists already", "document DWG-1001 A exists already",
                               "1" + kNotOnServer};
    // Four notices for the four answers queued by submit(3): the success message, one refusal for
    // each document and the final stop.
    ASSERT_EQ(laterNotices().size(), expected.size()) << laterNotices().join(" | ").toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(laterNotices().at(i).contains(expected.at(i))) << laterNotices().at(i).toStdString();
    EXPECT_TRUE(requestsTo(kRelateFiles).isEmpty());
    for (const QJsonObject& body : bodies(kSubmitDocs))
        EXPECT_TRUE(body.value("update").toArray().isEmpty()) << compact(body).toStdString();
    // The refused posts must have left both stored documents as they were, the ids and names
    // included, and the count below shows that no copy was created.
    for (const QJsonObject& before : {drawing, shaft}) {
        const QJsonObject after = storedDocument(before.value("code").toString());
        EXPECT_EQ(after.value("id"), before.value("id"));
        EXPECT_EQ(after.value("name"), before.value("name"));
    }
    EXPECT_EQ(storedCount("documents"), documents);
}

// --- the state refresh before an update ----------------------------------

struct RefreshCase {
    std::string name;
    int status;
    QString reply;
    // False only where the request itself failed. A reply that arrives but reports an error gives
    // true and changes no value, as the case Refused shows.
    bool result;
    QStringList values;  // "pubts", "lock_by_name", "lock_time", "lock_by", "edit_state" afterwards
};

class RefreshStateTest : public SaveWizardTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshStateTest, TakesTheStampAndTheLockHolderOnlyWhole)
{
    const RefreshCase& row = GetParam();
    CFuncQHttps https(nullptr);
    QWidget window;
    DocumentPhase phase(https, &window, *DlgLoading_Gen::getInstance(), [](const BOMInfo&) {});
    CDocPropertyEnum document;
    const QStringList names{"pubts", "lock_by_name", "lock_time", "lock_by", "edit_state"};
    // Every field starts with a value that none of the replies contains, apart from edit_state, so
    // a field that was left alone can be told from one that was overwritten.
    const QStringList before{"p-1", "Bob", "t-1", "u-1", "false"};
    // The blank and the ampersand need escaping in a query string: sent raw, the ampersand would
    // end the value and docCode would arrive as "DWG 9". The check on the logged query below
    // expects the code whole.
    document.setProperty("code", CBasePropertyUnit("DWG 9&B"));
    document.setProperty("revision", CBasePropertyUnit("A"));
    for (int i = 0; i < names.size(); ++i)
        document.setProperty(names.at(i), CBasePropertyUnit(before.at(i)));
    replyNext(kDetail, row.status, row.reply);

    EXPECT_EQ(phase.refreshDocumentState(document), row.result);

    QStringList after;
    for (const QString& name : names)
        after << document.group(1).value(name).getValue();
    EXPECT_EQ(after, row.values);
    const QJsonArray asked = requestsTo(kDetail);
    ASSERT_EQ(asked.size(), 1);
    const QJsonObject query = asked.at(0).toObject().value("query").toObject();
    EXPECT_EQ(query, (QJsonObject{{"docCode", "DWG 9&B"}, {"docVer", "A"}, {"file", "1"}}));
    EXPECT_EQ(m_answers->records().size(), 0) << "quiet";
}

QString detailReply(const QJsonObject& data)
{
    // Adds the two lists as empty arrays, so that the cases spell out only the fields they are
    // about.
    QJsonObject full = data;
    full.insert("docFileList", QJsonArray());
    full.insert("shadow", QJsonArray());
    return compact({{"code", 200}, {"data", full}});
}

// The stamp and the lock holder are taken independently, but the holder only complete.
// HolderWithoutId brings a new stamp and a name without lock_by: pubts becomes p-2 while Bob, t-1
// and u-1 all stay, so no mixture of two holders can arise. HolderWithoutStamp is the reverse:
// Ann's three values are taken and the stamp stays p-1. An edit_state the reply does not give
// keeps its old value.
INSTANTIATE_TEST_SUITE_P(
    Replies, RefreshStateTest,
    ::testing::Values(
        RefreshCase{"Whole",
                    200,
                    detailReply({{"pubts", "p-2"}, {"lock_by_name", "Ann"}, {"lock_time", "t-2"}, {"lock_by", "u-2"},
                                 {"edit_state", "true"}}),
                    true,
                    {"p-2", "Ann", "t-2", "u-2", "true"}},
        RefreshCase{"HolderWithoutId",
                    200,
                    detailReply({{"pubts", "p-2"}, {"lock_by_name", "Ann"}, {"lock_time", "t-2"}}),
                    true,
                    {"p-2", "Bob", "t-1", "u-1", "false"}},
        RefreshCase{"HolderWithoutStamp",
                    200,
                    detailReply({{"lock_by_name", "Ann"}, {"lock_time", "t-2"}, {"lock_by", "u-2"}}),
                    true,
                    {"p-1", "Ann", "t-2", "u-2", "false"}},
        RefreshCase{"Refused", 200, R"({"code":500,"message":"busy"})", true, {"p-1", "Bob", "t-1", "u-1", "false"}},
        RefreshCase{"TransportFailure", 500, "", false, {"p-1", "Bob", "t-1", "u-1", "false"}}),
    kelto::testing::CaseName());

} // namespace workflows_tests
