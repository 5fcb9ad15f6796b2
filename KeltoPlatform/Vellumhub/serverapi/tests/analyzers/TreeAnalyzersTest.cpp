// Analyzers of trees (EBOM, document BOM, classification, tree references)
// and of documents with their files.
#include "AnalyzerCases.h"
#include "ReplyFixtures.h"

namespace {

using P = CFuncHttpsDataProcesser;
using Records = kelto::plmsim::RecordReplies::Records;

// Writes each file as "name.format:fileType" in list order, so one comparison checks names, types
// and order together. A missing member leaves its place empty: a file named "a" with type 3 and no
// format reads "a.:3".
QStringList fileNames(const QVector<DocFileMap>& files)
{
    QStringList names;
    for (const DocFileMap& file : files)
        names.append(file.value("name") + "." + file.value("format") + ":" + file.value("fileType"));
    return names;
}

// Lets files held in the document's own list type be compared in the same notation as those in a
// vector.
QStringList fileNames(const DocFileList& files)
{
    return fileNames(files.toVector());
}

const CDocPropertyEnum& documentOf(const BOMInfo& record)
{
    return record.document();
}

// "childrenCount" limits how many children are read, but it cannot add any. Count 2 with three
// children gives two; count 3 with one object and one text gives one, because an element that is
// no object is skipped. Without a count the children are ignored. The root is the first element of
// "data", which therefore has to be a list starting with an object.
TEST(TreeAnalyzers, AnEBomTreeFollowsTheCountsOfItsNodes)
{
    const QString tree = replyText(records().named("ebom-trees", "m-2001", ""));
    runCases([](P& p, const QString& text) { return p.analyzeEBomTree(text); },
             {
                 {"the server's tree", tree, true,
                  [](const P& p) {
                      // One node of the reply is spread over two property kinds: the code belongs
                      // to the material, and the amount and line id below belong to the EBOM line.
                      EXPECT_EQ(propertyOf(p.eBomTree.record, PropKind_Mat, "code"), "A-2001");
                      EXPECT_TRUE(p.eBomTree.record.enumFlagBit1(PropKind_Mat));
                      // Ends the check before the child accesses below if the tree is too small.
                      ASSERT_EQ(p.eBomTree.childCount(), 2);
                      const BOMInfo& shaft = p.eBomTree.child(0)->record;
                      EXPECT_EQ(propertyOf(shaft, PropKind_Ebom, "amount"), "2");
                      EXPECT_EQ(propertyOf(shaft, PropKind_Ebom, "id"), "bl-2001-1");
                      EXPECT_EQ(propertyOf(shaft, PropKind_Mat, "bomId"), "<none>");
                      EXPECT_EQ(p.eBomTree.child(0)->childCount(), 0) << "\"null\" counts none";
                      // An EBOM count may be text holding a number. The document tree's count may
                      // not, as its own test shows.
                      ASSERT_EQ(p.eBomTree.child(1)->childCount(), 1) << "a count sent as text";
                      EXPECT_EQ(propertyOf(p.eBomTree.child(1)->child(0)->record, PropKind_Mat, "code"), "P-1003");
                  }},
                 {"count 2 with three children",
                  json(R"({"code":200,"data":[{"childrenCount":2,"children":[{"code":"a"},{"code":"b"},{"code":"c"}]}]})"),
                  true, [](const P& p) { EXPECT_EQ(p.eBomTree.childCount(), 2); }},
                 {"count 3 with two children, one no object",
                  json(R"({"code":200,"data":[{"childrenCount":3,"children":[{"code":"a"},"b"]}]})"), true,
                  [](const P& p) { EXPECT_EQ(p.eBomTree.childCount(), 1); }},
                 {"child counts as text, number or neither",
                  json(R"({"code":200,"data":[{"childrenCount":1,"children":[{"code":"a","childrenCount":"2",)"
                       R"("children":[{"code":"b","childrenCount":"x","children":[{}]},{"code":"c"}]}]}]})"),
                  true,
                  [](const P& p) {
                      // The text "2" lets both "b" and "c" in below "a".
                      ASSERT_EQ(p.eBomTree.child(0)->childCount(), 2);
                      // "x" is no number and counts as 0, so the child that "b" does carry is
                      // dropped.
                      EXPECT_EQ(p.eBomTree.child(0)->child(0)->childCount(), 0);
                  }},
                 {"root without count", json(R"({"code":200,"data":[{"code":"a","children":[{}]}]})"), true,
                  [](const P& p) { EXPECT_EQ(p.eBomTree.childCount(), 0); }},
                 {"empty data", json(R"({"code":200,"data":[]})"), false},
                 {"first element null", json(R"({"code":200,"data":[null]})"), false},
                 {"data an object", json(R"({"code":200,"data":{"code":"a"}})"), false},
             });
}

// A document tree differs from an EBOM in two ways: files are attached to the root, and a child
// count sent as text is taken as none, so "1" with one child still gives an empty tree. A root
// with no file members is valid and simply has no files.
TEST(TreeAnalyzers, ADocumentTreeCarriesTheFilesOfItsRoot)
{
    const QString tree = replyText(records().named("dbom-trees", "d-3001", ""));
    runCases([](P& p, const QString& text) { return p.analyzeDbomTrees(text); },
             {
                 {"the server's tree: shadows first, then files, revisions as deleted files", tree, true,
                  [](const P& p) {
                      const CDocPropertyEnum& root = documentOf(p.dbomTree.record);
                      // The shadow with type 0 comes before the main file with type 2. The
                      // document detail analyzer puts them the other way round.
                      EXPECT_EQ(fileNames(root.getFiles()), QStringList({"DWG-3001.pdf:0", "DWG-3001.dwg:2"}));
                      EXPECT_EQ(root.getFiles()[1].value("IsLocalFile"), "false");
                      // An earlier revision goes into the deleted files, not among the current
                      // ones, so the two lists have to be read separately.
                      ASSERT_EQ(root.getDeletedFiles().size(), 1);
                      EXPECT_EQ(root.getDeletedFiles()[0].value("id"), "d-3001-v1");
                      EXPECT_EQ(propertyOf(p.dbomTree.record, PropKind_Doc, "code"), "DWG-3001");
                      ASSERT_EQ(p.dbomTree.childCount(), 1);
                      const BOMInfo& child = p.dbomTree.child(0)->record;
                      EXPECT_EQ(propertyOf(child, PropKind_Doc, "code"), "DWG-3002");
                      // The child gets its properties but no files.
                      EXPECT_TRUE(documentOf(child).getFiles().isEmpty());
                  }},
                 {"a root without files", json(R"({"code":200,"data":[{"code":"D","docRvisionHisList":[]}]})"), true,
                  [](const P& p) { EXPECT_TRUE(documentOf(p.dbomTree.record).getFiles().isEmpty()); }},
                 {"child count as text reads as none",
                  json(R"({"code":200,"data":[{"childrenCount":"1","children":[{"code":"c"}]}]})"), true,
                  [](const P& p) { EXPECT_EQ(p.dbomTree.childCount(), 0); }},
                 {"empty data", json(R"({"code":200,"data":[]})"), false},
                 {"no data", json(R"({"code":200})"), false},
             });
}

// Both analyzers build the same kind of node from different shapes. Classes lie in "children" of
// an object, and an empty list is a valid answer. A tree reference is a list directly in "data",
// and an empty one returns false.
TEST(TreeAnalyzers, ClassesAndTreeReferencesBecomeUnitTrees)
{
    runCases([](P& p, const QString& text) { return p.analyzeClassifyTree(text); },
             {
                 {"the server's classes", ReplyFixtures::dataFileReply("classify.json", "/gds"), true,
                  [](const P& p) {
                      ASSERT_EQ(p.classifyTree.childCount(), 2);
                      const CBasePropertyUnitNode& drawings = *p.classifyTree.child(0);
                      // The node's name becomes the unit's value; its other members are kept as
                      // sub-values under their own names.
                      EXPECT_EQ(drawings.unit.getValue(), "Drawings");
                      EXPECT_EQ(drawings.unit.subValue("path"), "/dc-100");
                      // The children become nodes of the tree and must not be stored a second time
                      // as a sub-value.
                      EXPECT_FALSE(drawings.unit.subValueMap().contains("children"));
                      EXPECT_EQ(drawings.child(1)->unit.subValue("id"), "dc-120");
                      // The root only holds the top classes together and has no name, so code that
                      // shows the tree should start at its children.
                      EXPECT_TRUE(p.classifyTree.unit.getValue().isEmpty());
                  }},
                 {"no classes", json(R"({"code":200,"data":{"children":[]}})"), true},
                 {"no children", json(R"({"code":200,"data":{}})"), false},
                 {"data a list", json(R"({"code":200,"data":[{"children":[]}]})"), false},
             });
    runCases([](P& p, const QString& text) { return p.analyzeRefTreeData(text); },
             {
                 {"the server's reference", ReplyFixtures::instance().recorded("ref-data", "ref_partclass"), true,
                  [](const P& p) {
                      ASSERT_EQ(p.refTree.childCount(), 2);
                      EXPECT_EQ(p.refTree.child(0)->child(0)->unit.getValue(), "Shafts");
                      // Members beyond name and id are kept too, such as this template id on a
                      // nested node.
                      EXPECT_EQ(p.refTree.child(0)->child(0)->unit.subValue("lct_id"), "lct-mat-std");
                  }},
                 {"a node without name", json(R"({"code":200,"data":[{"id":"x"}]})"), true,
                  [](const P& p) { EXPECT_EQ(p.refTree.child(0)->unit.getValue(), ""); }},
                 {"empty data", json(R"({"code":200,"data":[]})"), false},
                 {"data null", json(R"({"code":200,"data":null})"), false},
             });
}

// A reply whose tree has `levels` levels, the top node included: an EBOM
// or document tree ("childrenCount" 1 at each node) or, with `countless`,
// a class tree below "data".
QString chainReply(int levels, bool countless = false)
{
    // Built from the inside out: the leaf is the first level and each pass wraps one more node
    // around it. With 3 levels the loop runs for 2 and 1, giving n1 around n2 around the leaf.
    // With 1 level it does not run and the leaf stands alone. The leaf has no count, which ends
    // the tree there.
    QString node = QStringLiteral(R"({"code":"leaf","name":"leaf"})");
    for (int level = levels - 1; level > 0; --level) {
        // Each arg call fills the lowest marker left, so "%1" is filled at both places by the
        // level. The nested node goes in last, after the other markers are gone.
        node = QStringLiteral(R"({"code":"n%1","name":"n%1",%2"children":[%3]})")
                   .arg(level)
                   .arg(countless ? QString() : QStringLiteral(R"("childrenCount":1,)"))
                   .arg(node);
    }
    // The class form puts the chain below "data" as an object, which becomes a root of its own.
    // The resulting tree is therefore one level deeper than `levels`.
    return countless ? QStringLiteral(R"({"code":200,"data":{"children":[%1]}})").arg(node)
                     : QStringLiteral(R"({"code":200,"data":[%1]})").arg(node);
}

// The levels of a chain of nodes, the node itself included.
template <typename Node>
int depthOf(const Node& node)
{
    // Follows the first child only, which is enough because a chain has one child per node.
    return node.childCount() == 0 ? 1 : 1 + depthOf(*node.child(0));
}

// Taken from the parser itself, so the tests move with the limit when it changes.
constexpr int kDeepest = CJsonParse::kMaxTreeDepth;

// Tests both sides of the limit for three analyzers. A tree of exactly the limit is read whole;
// one level more returns false and leaves no children. Cutting the tree at the limit instead would
// pass off an incomplete tree as the real one.
TEST(TreeAnalyzers, ATreeDeeperThanTheLimitIsRefusedAndLeavesNoPartOfIt)
{
    runCases([](P& p, const QString& text) { return p.analyzeEBomTree(text); },
             {
                 {"an EBOM as deep as allowed", chainReply(kDeepest), true,
                  [](const P& p) { EXPECT_EQ(depthOf(p.eBomTree), kDeepest); }},
                 {"an EBOM one level deeper", chainReply(kDeepest + 1), false,
                  [](const P& p) { EXPECT_EQ(p.eBomTree.childCount(), 0); }},
             });
    runCases([](P& p, const QString& text) { return p.analyzeDbomTrees(text); },
             {
                 {"a document tree as deep as allowed", chainReply(kDeepest), true,
                  [](const P& p) { EXPECT_EQ(depthOf(p.dbomTree), kDeepest); }},
                 {"a document tree one level deeper", chainReply(kDeepest + 1), false,
                  [](const P& p) { EXPECT_EQ(p.dbomTree.childCount(), 0); }},
             });
    // The class tree's own root is the first level.
    runCases([](P& p, const QString& text) { return p.analyzeClassifyTree(text); },
             {
                 {"classes as deep as allowed", chainReply(kDeepest - 1, true), true,
                  [](const P& p) { EXPECT_EQ(depthOf(p.classifyTree), kDeepest); }},
                 {"classes one level deeper", chainReply(kDeepest, true), false,
                  [](const P& p) { EXPECT_EQ(p.classifyTree.childCount(), 0); }},
             });
}

// The files come first and all get type 3, whatever type they were sent with; the shadows follow
// with type 0. Shadows are chosen by the link code of the main file, the one sent with type 2.
// Without a link code, the shadows that have none themselves are taken. The shadow list is
// required once there is a file list, but without a file list it is not read, so even the number 7
// there does no harm.
TEST(TreeAnalyzers, ADocumentKeepsItsFilesAndTheShadowsOfItsMainFile)
{
    runCases([](P& p, const QString& text) { return p.analyzeDocDetail(text); },
             {
                 {"the server's document", replyText(records().detail(Records::Documents, "DWG-3001", "A")), true,
                  [](const P& p) {
                      EXPECT_EQ(p.docDetail.value("lctemplate_attribute_id_name"), "Draft");
                      // The file list is kept apart from the text properties, in docDetailFiles.
                      EXPECT_FALSE(p.docDetail.contains("docFileList"));
                      EXPECT_EQ(fileNames(p.docDetailFiles),
                                QStringList({"DWG-3001.dwg:3", "DWG-3001-notes.txt:3", "DWG-3001.pdf:0"}));
                  }},
                 {"unknown document", replyText(records().detail(Records::Documents, "DWG-0", "A")), true,
                  [](const P& p) { EXPECT_TRUE(p.docDetail.isEmpty() && p.docDetailFiles.isEmpty()); }},
                 {"two main files: the second one's shadows",
                  json(R"({"code":200,"data":{"docFileList":[{"name":"a","fileType":"2","shadowLinkCode":"L1"},)"
                       R"({"name":"b","fileType":"2","shadowLinkCode":"L2"},{"name":"c","fileType":"7"}],)"
                       R"("shadow":[{"name":"s1","shadowLinkCode":"L1"},{"name":"s2","shadowLinkCode":"L2"}]}})"),
                  true,
                  [](const P& p) {
                      // "a" and "b" are both main files, and the later one decides: its code L2
                      // selects "s2", and "s1" with L1 is left out. The types 2, 2 and 7 all
                      // become 3.
                      EXPECT_EQ(fileNames(p.docDetailFiles), QStringList({"a.:3", "b.:3", "c.:3", "s2.:0"}));
                  }},
                 {"no link code: shadows without one belong",
                  json(R"({"code":200,"data":{"docFileList":[{"name":"a","fileType":"3"}],)"
                       R"("shadow":[{"name":"s1"},{"name":"s2","shadowLinkCode":"L"}]}})"),
                  true, [](const P& p) { EXPECT_EQ(fileNames(p.docDetailFiles), QStringList({"a.:3", "s1.:0"})); }},
                 {"files without shadow list",
                  json(R"({"code":200,"data":{"docFileList":[{"name":"a"}]}})"), false,
                  [](const P& p) { EXPECT_EQ(p.docDetailFiles.size(), 1); }},
                 {"no file list: the shadows are not read", json(R"({"code":200,"data":{"shadow":7}})"), true},
                 {"file list null", json(R"({"code":200,"data":{"docFileList":null,"shadow":[]}})"), false},
                 {"empty lists", json(R"({"code":200,"data":{"docFileList":[],"shadow":[]}})"), true},
                 {"empty data list", json(R"({"code":200,"data":[]})"), false},
             });
    // A processer may be reused, so the second read has to replace the files of the first.
    // Appending would give 6 instead of 3.
    P processer;
    const QString document = replyText(records().detail(Records::Documents, "DWG-3001", "A"));
    ASSERT_TRUE(processer.analyzeDocDetail(document));
    ASSERT_TRUE(processer.analyzeDocDetail(document));
    EXPECT_EQ(processer.docDetailFiles.size(), 3) << "one copy of the files";
}

// Callers match states to the documents they asked about by position. An unknown document must
// therefore keep an empty place, or all later states would shift to the wrong document. Here a
// missing "data" is accepted as no states, while a null one returns false.
TEST(TreeAnalyzers, DocumentStatesKeepTheirPlacesWhenADocumentIsUnknown)
{
    // The request names the unknown document second of three, so a lost place would be noticed at
    // index 2.
    const QString reply = replyText(records().detailList(
        Records::Documents, R"({"data":[{"code":"DWG-3002","revision":"A","file":"1"},)"
                            R"({"code":"DWG-0404","revision":"A","file":"1"},{"code":"DWG-3001","revision":"A","file":"1"}]})"));
    runCases([](P& p, const QString& text) { return p.analyzeDocFilesState(text); },
             {
                 {"the server's reply, an unknown document in the middle", reply, true,
                  [](const P& p) {
                      ASSERT_EQ(p.docStates.size(), 3);
                      EXPECT_EQ(p.docStates[0].value("id"), "d-3002");
                      EXPECT_FALSE(p.docStates[0].contains("state"));
                      // The unknown document is an empty map, which is how a reader recognises it.
                      EXPECT_TRUE(p.docStates[1].isEmpty());
                      EXPECT_EQ(p.docStates[2].value("id"), "d-3001");
                      // The files are keyed by the same positions as the states. Position 1 has no
                      // key at all, so the keys must not be taken for a gapless sequence.
                      EXPECT_EQ(p.docStateFiles.keys(), QList<int>({0, 2}));
                      EXPECT_EQ(fileNames(p.docStateFiles.value(2)).size(), 3);
                  }},
                 {"other states are dropped, elements without files get no entry",
                  json(R"({"code":200,"data":[{"state":"partly","id":"a"},{"id":"b"},{}]})"), true,
                  [](const P& p) {
                      // The state "partly" is dropped but the rest of the element stays, so a
                      // missing "state" does not mean that the document is unknown.
                      EXPECT_EQ(p.docStates.value(0), (CJsonParse::TextMap{{"id", "a"}}));
                      EXPECT_EQ(p.docStates.size(), 3);
                      // No entry is made for an element without a file list, which keeps "no files
                      // sent" apart from an empty list.
                      EXPECT_TRUE(p.docStateFiles.isEmpty());
                  }},
                 {"a malformed file list", json(R"({"code":200,"data":[{"id":"a","docFileList":{}}]})"), false},
                 {"no data", json(R"({"code":200})"), true},
                 {"empty list", json(R"({"code":200,"data":[]})"), true},
                 {"data null", json(R"({"code":200,"data":null})"), false},
             });
}

// The files of all documents of all materials go into one record. Absence and wrong type are
// treated differently: an entry without "docs", an empty "docs" or a document without "shadow" is
// passed over and the rest is still read, while text or an object where a list belongs returns
// false. The "failed" list is required here, unlike in the reply to an EBOM submission.
TEST(TreeAnalyzers, RelatedDocumentsGatherTheirFilesIntoOneDocument)
{
    const QString reply = replyText(ReplyFixtures::instance().relations().relatedDocuments(R"({"data":[{"code":"A-2001","id":"m-2001","version":"B"}]})"));
    runCases([](P& p, const QString& text) { return p.analyzeDownloadResult(text); },
             {
                 {"the server's reply", reply, true,
                  [](const P& p) {
                      // The main files keep type 2 here, whereas the document detail turns them
                      // into 3. The order is part of the contract and is compared as well.
                      EXPECT_EQ(fileNames(documentOf(p.relatedDocs).getFiles()),
                                QStringList({"DWG-3001.dwg:2", "DWG-3001-notes.txt:3", "DWG-3001.pdf:0",
                                             "DWG-3001-previous.pdf:0", "MDL-4001.sldasm:2"}));
                  }},
                 {"an entry without docs is passed over",
                  json(R"({"code":200,"data":{"failed":[],"success":[{"docs":[{"docFileList":[{"name":"a"}],)"
                       R"("shadow":[]}]},{},{"docs":[{"docFileList":[{"name":"b"}],"shadow":[]}]}]}})"),
                  true, [](const P& p) { EXPECT_EQ(documentOf(p.relatedDocs).getFiles().size(), 2); }},
                 {"a material without documents is passed over",
                  json(R"({"code":200,"data":{"failed":[],"success":[{"docs":[]},)"
                       R"({"docs":[{"docFileList":[{"name":"b"}],"shadow":[]}]}]}})"),
                  true, [](const P& p) { EXPECT_EQ(documentOf(p.relatedDocs).getFiles().size(), 1); }},
                 {"a document without shadows has its files",
                  json(R"({"code":200,"data":{"failed":[],"success":[{"docs":[{"docFileList":[{"name":"a"}]},)"
                       R"({"docFileList":[{"name":"b"}],"shadow":[]}]}]}})"),
                  true, [](const P& p) { EXPECT_EQ(documentOf(p.relatedDocs).getFiles().size(), 2); }},
                 // A member of the wrong type leaves the files unknown.
                 {"docs as text", json(R"({"code":200,"data":{"failed":[],"success":[{"docs":"d-1"}]}})"), false},
                 {"a shadow list that is no list",
                  json(R"({"code":200,"data":{"failed":[],"success":[{"docs":[{"docFileList":[],"shadow":{}}]}]}})"),
                  false},
                 {"a file list that is no list",
                  json(R"({"code":200,"data":{"failed":[],"success":[{"docs":[{"docFileList":"a.dwg"}]}]}})"), false},
                 {"an entry that is no object", json(R"({"code":200,"data":{"failed":[],"success":["m-1"]}})"), false},
                 {"materials the server could not answer for",
                  json(R"({"code":200,"data":{"failed":[{"id":"m-9","code":"P-9","message":"no such material"}],)"
                       R"("success":[]}})"),
                  true,
                  [](const P& p) {
                      // The analyzer returns true although a material failed, so a caller has to
                      // look at this list to learn that the files are incomplete.
                      EXPECT_EQ(p.downloadResultFailed,
                                (QVector<CJsonParse::TextMap>{
                                    {{"id", "m-9"}, {"code", "P-9"}, {"message", "no such material"}}}));
                  }},
                 {"nothing related", json(R"({"code":200,"data":{"success":[],"failed":[]}})"), true},
                 {"no failed list", json(R"({"code":200,"data":{"success":[]}})"), false},
                 {"data null", json(R"({"code":200,"data":null})"), false},
             });
}

// Guards against state left over from an earlier reply, first with the same replies again and then
// with a smaller one.
TEST(TreeAnalyzers, ReadingTheSameReplyTwiceGivesTheSameTree)
{
    P processer;
    const QString ebom = replyText(records().named("ebom-trees", "m-2001", ""));
    const QString dbom = replyText(records().named("dbom-trees", "d-3001", ""));
    const QString classes = ReplyFixtures::dataFileReply("classify.json", "/psdm");
    // A second pass is enough: an analyzer that added to its tree would now hold 4 EBOM children
    // instead of 2.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(processer.analyzeEBomTree(ebom));
        ASSERT_TRUE(processer.analyzeDbomTrees(dbom));
        ASSERT_TRUE(processer.analyzeClassifyTree(classes));
    }
    EXPECT_EQ(processer.eBomTree.childCount(), 2);
    // The files and the deleted files are separate lists, and each has to be cleared on its own.
    EXPECT_EQ(documentOf(processer.dbomTree.record).getFiles().size(), 2);
    EXPECT_EQ(documentOf(processer.dbomTree.record).getDeletedFiles().size(), 1);
    EXPECT_EQ(processer.classifyTree.childCount(), 2);

    // This root has a code but no name, so a name found afterwards could only come from the
    // earlier tree. Overwriting just the members that are sent would not be enough.
    ASSERT_TRUE(processer.analyzeEBomTree(json(R"({"code":200,"data":[{"code":"other"}]})")));
    EXPECT_EQ(propertyOf(processer.eBomTree.record, PropKind_Mat, "name"), "<none>")
        << "no property of the earlier root stays";
}

} // namespace
