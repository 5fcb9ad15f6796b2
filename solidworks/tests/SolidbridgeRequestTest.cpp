// The client's requests served by Solidbridge in swhost: the client stand-in
// sends them while an edit command (7) runs, as the client does, and reads
// the answers; the models are copies of the stand-in's committed files.
#include "platform/sldworks/ModelFile.h"
#include "solidworks/tests/SolidbridgeHostTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using kelto::testing::HostRun;

namespace {

const std::string kNoActiveDocument = "获取当前图纸环境信息失败，无法提取图纸数据！\n";
const std::string kOtherType = "零部件的格式有误，不能打开文件：\n只能打开：.SLDPRT|.SLDASM|.SLDDRW后缀文件。";

QJsonObject json(const std::string& text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

QStringList childNames(const QJsonObject& node)
{
    QStringList names;
    for (const QJsonValue& child : node.value("Child").toArray())
        names << child.toObject().value("CAD_name").toString();
    return names;
}

// The value of a property of the model file at `path`: document level, or a
// configuration's.
std::string propertyOf(const std::string& path, const std::string& name, const std::string& configuration = {})
{
    const auto file = kelto::sw::ModelFile::read(path);
    if (!file)
        return "(unreadable)";
    for (const kelto::sw::PropertyRecord& property : file->properties(configuration).value_or(
             std::vector<kelto::sw::PropertyRecord>{})) {
        if (property.name == name)
            return property.value;
    }
    return "(missing)";
}

class SolidbridgeRequestTest : public SolidbridgeHostTest {
protected:
    void SetUp() override { copyModels(); }

    // One edit command whose exchange is `requests`, per entry of `commands`
    // (the host's lines before it).
    HostRun runCommands(const std::vector<std::pair<QString, std::string>>& commands)
    {
        std::string client = "listen\naccept-register solidworks\n";
        QString host = QStringLiteral("load\n");
        for (const auto& [before, requests] : commands) {
            client += "await 7\n" + requests + "send 1\n";
            host += before + "call MaterialEdit\n";
        }
        installClient(client + "wait-closed\n");
        return runHost(host + "unload\n");
    }

    // The frames after the registration and the command frames.
    std::vector<Frame> answers() const
    {
        std::vector<Frame> frames;
        for (const Frame& frame : clientFrames()) {
            if (frame.code != 8 && frame.code != 7)
                frames.push_back(frame);
        }
        return frames;
    }

    QString open(const std::string& name) const { return QString::fromStdString("open " + model(name) + "\n"); }
};

} // namespace

TEST_F(SolidbridgeRequestTest, ModelsAreReadWithTheirTreeAndAFailedReadStaysInStep)
{
    const HostRun run = runCommands({{"", "request 107\nrequest 105\n"},
                                     {open("plate.sldprt"), "request 107\n"},
                                     {open("housing.sldasm"), "request 107\nrequest 105\n"}});
    ASSERT_FALSE(run.crashed);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const std::vector<Frame> frames = answers();
    ASSERT_EQ(frames.size(), 6u) << m_client.record();
    // No document: the message, then the answer, and the next request is in step.
    EXPECT_EQ(Frames(frames.begin(), frames.begin() + 3), (Frames{{10, kNoActiveDocument}, {107, "Error"}, {105, "Error"}}));

    const QJsonObject plate = json(frames[3].text);
    EXPECT_EQ(frames[3].code, 107);
    EXPECT_EQ(plate.value("CAD_name").toString(), "plate");
    EXPECT_EQ(plate.value("CAD_fullpath").toString().toStdString(), model("plate.sldprt"));
    EXPECT_EQ(plate.value("CAD_path").toString().toStdString(), m_folder.file("models") + "/");
    EXPECT_EQ(plate.value("CAD_config").toString(), "Default");
    EXPECT_EQ(plate.value("Property").toObject().value("Code").toString(), "PL-7");
    EXPECT_TRUE(plate.value("Child").isArray());
    EXPECT_TRUE(plate.value("Child").toArray().isEmpty());

    // The part used twice gives two nodes; the suppressed plate and the
    // lightweight cover are left out; the sub-assembly brings its own plate.
    const QJsonObject housing = json(frames[4].text);
    EXPECT_EQ(housing.value("CAD_name").toString(), "housing");
    EXPECT_EQ(childNames(housing), (QStringList{"bracket", "bracket", "frame"})) << frames[4].text;
    const QJsonArray children = housing.value("Child").toArray();
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(childNames(children.at(2).toObject()), QStringList{"plate"});
    EXPECT_EQ(children.at(0).toObject().value("Property").toObject().value("Code").toString(), "BR-100");
    // 105 reads the assembly alone.
    EXPECT_TRUE(json(frames[5].text).value("Child").toArray().isEmpty());
}

TEST_F(SolidbridgeRequestTest, AnEmptyConfigurationValueReplacesTheDocumentValueOnlyBeforeRevision22)
{
    // The bracket's "Code" is "BR-100" for the document and empty in its
    // active configuration.
    const HostRun run = runCommands({{open("bracket.sldprt") + "revision 21.0\n", "request 105\n"},
                                     {"revision 26.0\n", "request 105\n"},
                                     {"revision 100.0\n", "request 105\n"}});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const std::vector<Frame> frames = answers();
    ASSERT_EQ(frames.size(), 3u) << m_client.record();
    const char* const expected[] = {"", "BR-100", "BR-100"};
    for (std::size_t index = 0; index < 3; ++index) {
        const QJsonObject properties = json(frames[index].text).value("Property").toObject();
        EXPECT_EQ(properties.value("Code").toString().toStdString(), expected[index]) << index;
        EXPECT_EQ(properties.value("Description").toString(), "Bracket, short");
        EXPECT_EQ(properties.value("Material").toString(), "AISI 304") << "the evaluated value";
    }
}

TEST_F(SolidbridgeRequestTest, AModelThatWasNeverSavedIsNamedByNoticeAndReadEmpty)
{
    const HostRun run = runCommands({{"new part\n", "request 105\n"}});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.count({{"event", "notice"}, {"text", QStringLiteral("获取模型文档路径失败，请确认模型是否已保存！")},
                         {"caption", QStringLiteral("提示")}}), 1) << run.output.toStdString();
    const std::vector<Frame> frames = answers();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(json(frames[0].text).value("CAD_name").toString(), "");
}

TEST_F(SolidbridgeRequestTest, AWriteBackSetsThePropertiesOfEveryModelItNamesAndSavesThem)
{
    const std::string document = R"({"CAD_fullpath":")" + model("housing.sldasm")
        + R"(","CAD_name":"housing","Property":{"code":"HS-2","Weight":"9"},"Child":[)"
        + R"({"CAD_fullpath":")" + model("bracket.sldprt") + R"(","CAD_name":"bracket","Property":{"Code":"BR-200"}},)"
        + R"({"CAD_fullpath":")" + model("frame.sldasm") + R"(","CAD_name":"frame","Property":{},"Child":[)"
        + R"({"CAD_fullpath":")" + model("plate.sldprt") + R"(","CAD_name":"plate","Property":{"Code":"PL-8"}}]}]})";
    m_folder.write("writeback.json", document);
    m_folder.write("damaged.json", "{\"CAD_name\":");
    m_folder.write("drawing.json", R"({"CAD_fullpath":")" + m_folder.file("models/sheet.dwg")
                                       + R"(","CAD_name":"sheet","Property":{"Code":"X"}})");
    const std::string writeBack = "request 109 @" + m_folder.file("writeback.json") + "\n";
    const HostRun run = runCommands({{"", "request 109 @" + m_folder.file("damaged.json") + "\nrequest 110 @"
                                              + m_folder.file("drawing.json") + "\n"},
                                     {"fail-save " + QString::fromStdString(model("frame.sldasm")) + "\n", writeBack}});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const std::vector<Frame> frames = answers();
    ASSERT_EQ(frames.size(), 4u) << m_client.record();
    // A damaged document writes nothing; a drawing is no model to write.
    EXPECT_EQ(frames, (Frames{{109, ""}, {10, kOtherType}, {110, ""}, {109, ""}}));

    // The existing "Code" is matched without case; "Weight" is new and added
    // at document level.
    EXPECT_EQ(propertyOf(model("housing.sldasm"), "Code"), "HS-2");
    EXPECT_EQ(propertyOf(model("housing.sldasm"), "Weight"), "9");
    // Both instances of the bracket wrote into its file; its configurations'
    // own values were set where they had the name.
    EXPECT_EQ(propertyOf(model("bracket.sldprt"), "Code"), "BR-200");
    EXPECT_EQ(propertyOf(model("bracket.sldprt"), "Code", "Default"), "BR-200");
    // The frame could not be saved; writing went on into its plate.
    EXPECT_EQ(run.count({{"event", "notice"}, {"text", QStringLiteral("保存模型失败！")}}), 1);
    EXPECT_EQ(propertyOf(model("plate.sldprt"), "Code"), "PL-8");
    EXPECT_EQ(run.count({{"event", "save"}, {"path", QString::fromStdString(model("bracket.sldprt"))}}), 2);
    EXPECT_EQ(run.count({{"event", "save"}, {"path", QString::fromStdString(model("housing.sldasm"))}}), 1);
    EXPECT_EQ(run.count({{"event", "save"}}), 4) << "housing, bracket twice, plate; not the suppressed plate";
}

namespace {

struct OpenRow {
    const char* name;
    const char* before;   // host lines before the command ("%M/" is the models' folder)
    const char* path;     // the requested path, "%M/" likewise
    const char* answer;
    const char* notice;   // the notice shown, if any
};

QString expand(const char* text, const std::string& models)
{
    return QString::fromUtf8(text).replace("%M/", QString::fromStdString(models + "/"));
}

} // namespace

TEST_F(SolidbridgeRequestTest, AWriteBackLeavesTheUsersModelActive)
{
    // Writing the bracket opens it in a window of its own.
    m_folder.write("bracket.json", R"({"CAD_fullpath":")" + model("bracket.sldprt")
                                       + R"(","CAD_name":"bracket","Property":{"Code":"BR-300"}})");
    const HostRun run = runCommands(
        {{open("housing.sldasm"), "request 110 @" + m_folder.file("bracket.json") + "\nrequest 105\n"}});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const std::vector<Frame> frames = answers();
    ASSERT_EQ(frames.size(), 2u) << m_client.record();
    EXPECT_EQ(propertyOf(model("bracket.sldprt"), "Code"), "BR-300");
    EXPECT_EQ(json(frames[1].text).value("CAD_name").toString(), "housing") << frames[1].text;
}

TEST_F(SolidbridgeRequestTest, OpeningAModelDependsOnWhatIsActive)
{
    const OpenRow rows[] = {
        {"NoFullStop", "", "%M/bracket", "Error", nullptr},
        {"LowerCasePartWithNothingActive", "", "%M/plate.sldprt", "Secuss", nullptr},
        {"DrawingRefused", "", "%M/sheet.SLDDRW", "Error",
         "零部件的格式有误，不能打开文件：\n只能打开：.SLDPRT|.SLDASM后缀文件。"},
        {"TheActiveModelItself", "", "%M/PLATE.sldprt", "Secuss", nullptr},
        {"PartBesideAPart", "", "%M/bracket.sldprt", "Secuss", nullptr},
        {"InsertedIntoAnAssembly", "open %M/housing.sldasm\n", "%M/bracket.sldprt", "Secuss", nullptr},
        {"NothingWhileADrawingIsActive", "open %M/sheet.slddrw\n", "%M/plate.sldprt", "Secuss", nullptr},
        {"FailingOpenBesideAPart", "activate %M/plate.sldprt\n", "%M/damaged.sldprt", "Error", "文档打开失败!"},
    };
    const std::string models = m_folder.file("models");
    std::vector<std::pair<QString, std::string>> commands;
    for (const OpenRow& row : rows)
        commands.push_back({expand(row.before, models), "request 112 " + expand(row.path, models).toStdString() + "\n"});
    const HostRun run = runCommands(commands);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const std::vector<Frame> frames = answers();
    ASSERT_EQ(frames.size(), std::size(rows)) << m_client.record();
    for (std::size_t index = 0; index < std::size(rows); ++index) {
        EXPECT_EQ(frames[index].code, 112) << rows[index].name;
        EXPECT_EQ(frames[index].text, rows[index].answer) << rows[index].name;
    }
    for (const OpenRow& row : rows) {
        if (row.notice) {
            EXPECT_EQ(run.count({{"event", "notice"}, {"text", QString::fromUtf8(row.notice)}}), 1) << row.name;
        }
    }
    EXPECT_EQ(run.count({{"event", "notice"}}), 2);
    // The request without a full stop never reached the host.
    EXPECT_EQ(run.count({{"call", "OpenDoc"}, {"args", QJsonArray{expand("%M/bracket", models), 1}}}), 0);
    // The bracket was inserted into the housing, which is active again, the
    // bracket's own window closed and its new component selected.
    const int added = run.indexOf({{"call", "AddComponent4"}});
    ASSERT_GE(added, 0) << run.output.toStdString();
    const int activated = run.indexOf({{"call", "ActivateDoc2"}}, added);
    ASSERT_GE(activated, 0);
    const int closed = run.indexOf({{"event", "close"}, {"path", QString::fromStdString(model("bracket.sldprt"))}},
                                   activated);
    ASSERT_GE(closed, 0);
    EXPECT_GE(run.indexOf({{"call", "Select2"}, {"args", QJsonArray{true, 1}}, {"selected", true}}, closed), 0);
}

TEST_F(SolidbridgeRequestTest, AnAutoCadRequestGetsNoAnswer)
{
    const HostRun run = runCommands({{"", "send 104\n"}});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(answers().empty()) << m_client.record();
}
