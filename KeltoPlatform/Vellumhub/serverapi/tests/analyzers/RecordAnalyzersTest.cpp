// Analyzers of row lists: material details, pages, search results, EBOM
// links, saved searches and reference rows.
#include "AnalyzerCases.h"
#include "ReplyFixtures.h"

namespace {

using P = CFuncHttpsDataProcesser;
using Records = kelto::plmsim::RecordReplies::Records;

// Callers can match results to requests by index, because an unknown material leaves an empty map
// in its place and does not move the later ones up.
TEST(RecordAnalyzers, MaterialDetailsKeepTheirPlacesWhenAMaterialIsUnknown)
{
    // Three materials are asked for, and the second, P-0404, is the one the simulated server does
    // not know.
    const QString reply = replyText(records().detailList(
        Records::Materials, R"({"data":[{"code":"P-1001","revision":"A"},{"code":"P-0404","revision":"A"},)"
                            R"({"code":"P-1002","revision":"A"}]})"));
    runCases([](P& p, const QString& text) { return p.analyzeMatsDetail(text); },
             {
                 {"the server's reply, an unknown material in the middle", reply, true,
                  [](const P& p) {
                      // Three requests give three places; the ASSERT guards the indexing that
                      // follows.
                      ASSERT_EQ(p.matsDetail.size(), 3);
                      EXPECT_EQ(p.matsDetail[0].value("id"), "m-1001");
                      EXPECT_TRUE(p.matsDetail[1].isEmpty());
                      EXPECT_EQ(p.matsDetail[2].value("lockedby_userName"), "reviewer02");
                  }},
                 {"element that is no object", json(R"({"code":200,"data":[{"id":"a"},null,7,{"id":"b"}]})"), true,
                  [](const P& p) {
                      // The elements null and 7 also become empty maps, so "b" stays at index 3.
                      // Dropping them would move it to index 1.
                      ASSERT_EQ(p.matsDetail.size(), 4);
                      EXPECT_TRUE(p.matsDetail[1].isEmpty() && p.matsDetail[2].isEmpty());
                      EXPECT_EQ(p.matsDetail[3].value("id"), "b");
                  }},
                 {"no data", json(R"({"code":200})"), true, [](const P& p) { EXPECT_TRUE(p.matsDetail.isEmpty()); }},
                 {"empty list", json(R"({"code":200,"data":[]})"), true,
                  [](const P& p) { EXPECT_TRUE(p.matsDetail.isEmpty()); }},
                 {"data null", json(R"({"code":200,"data":null})"), false},
                 {"data an object", json(R"({"code":200,"data":{}})"), false},
                 {"array members left out, objects as empty text",
                  json(R"({"code":200,"data":[{"id":"a","tags":["x"],"extra":{"k":1},"n":2.5}]})"), true,
                  [](const P& p) {
                      EXPECT_FALSE(p.matsDetail[0].contains("tags"));
                      EXPECT_EQ(p.matsDetail[0].value("extra", "<none>"), "");
                      EXPECT_EQ(p.matsDetail[0].value("n"), "2.50");
                  }},
             });
}

// The rows go to pageRecords, and the remaining figures of the data object go to pageInfo as
// texts.
TEST(RecordAnalyzers, PagesHoldTheirRowsAsRecordsOfTheGivenKindAndThePagingFigures)
{
    // One record per page is requested, so the reply holds a single row while the total is two
    // pages.
    const QString page = replyText(
        records().classPage(Records::Materials, R"({"classifyTopId":"mc-120","curPageNum":1,"pageRecordNum":1})"));
    // Binds a record kind and returns a function of the shape runCases expects, so one reply can
    // be read under different kinds.
    const auto analyzeAs = [](int kind) {
        return [kind](P& p, const QString& text) { return p.analyzePageRecords(text, kind); };
    };
    runCases(analyzeAs(PropKind_Mat),
             {
                 {"the server's page", page, true,
                  [](const P& p) {
                      ASSERT_EQ(p.pageRecords.size(), 1);
                      EXPECT_EQ(propertyOf(p.pageRecords[0], PropKind_Mat, "code"), "P-1002");
                      EXPECT_EQ(p.pageInfo.value("totalPageNum"), "2");
                      EXPECT_EQ(p.pageInfo.value("curPageNum"), "1");
                      // The row list itself must not end up among the paging figures.
                      EXPECT_FALSE(p.pageInfo.contains("record"));
                  }},
                 {"empty page", json(R"({"code":200,"data":{"record":[],"sortMeta":[],"totalPageNum":0}})"), true,
                  [](const P& p) {
                      EXPECT_TRUE(p.pageRecords.isEmpty());
                      EXPECT_EQ(p.pageInfo.value("totalPageNum"), "0");
                  }},
                 {"no sortMeta: rows read, then rejected",
                  json(R"({"code":200,"data":{"record":[{"code":"X"}],"totalPageNum":1}})"), false,
                  [](const P& p) {
                      // The rows are read before sortMeta is checked, so a rejected reply can
                      // leave records behind. After a false result pageRecords must not be taken
                      // for a complete page.
                      EXPECT_EQ(p.pageRecords.size(), 1);
                      // The paging figures are filled only after that check, hence nothing is here
                      // yet.
                      EXPECT_TRUE(p.pageInfo.isEmpty());
                  }},
                 {"record null", json(R"({"code":200,"data":{"record":null,"sortMeta":[]}})"), false},
                 {"no data", json(R"({"code":200})"), false},
                 {"data a list", json(R"({"code":200,"data":[{"record":[],"sortMeta":[]}]})"), false},
             });
    // The kind comes from the caller and not from the reply: the same material page read as
    // documents files its properties under the document kind.
    runCases(analyzeAs(PropKind_Doc), {{"the same page as documents", page, true, [](const P& p) {
                                            EXPECT_EQ(propertyOf(p.pageRecords[0], PropKind_Doc, "code"), "P-1002");
                                            // Looking under the material kind finds nothing, so a
                                            // record has to be queried with the kind it was read
                                            // with.
                                            EXPECT_EQ(propertyOf(p.pageRecords[0], PropKind_Mat, "code"), "<none>");
                                        }}});
}

// An empty recordList is a valid search without hits, but a missing one is a failure, even when
// the paging figures are there.
TEST(RecordAnalyzers, SearchResultsBecomeRecordsOfTheGivenKind)
{
    // The condition asks for codes like "DWG", first page, 50 per page; the simulated server
    // answers with two documents.
    const QString found = replyText(records().conditionPage(
        Records::Documents, R"({"baseReqDto":{"condition":{"commonVOs":[{"compareLogic":"like","itemName":"code",)"
                            R"("value1":"DWG"}]},"page":{"pageIndex":1,"pageSize":50}}})"));
    runCases([](P& p, const QString& text) { return p.analyzeRecordList(text, PropKind_Doc); },
             {
                 {"the server's result", found, true,
                  [](const P& p) {
                      ASSERT_EQ(p.recordList.size(), 2);
                      EXPECT_EQ(propertyOf(p.recordList[0], PropKind_Doc, "code"), "DWG-3001");
                      EXPECT_EQ(propertyOf(p.recordList[1], PropKind_Doc, "lock_by_name"), "reviewer02");
                      // This analyzer writes to the same pageInfo as the page analyzer, but with
                      // the keys pageCount, pageIndex and pageSize in place of totalPageNum and
                      // curPageNum. Code that reads the figures must know which of the two replies
                      // came last.
                      EXPECT_EQ(p.pageInfo.value("pageCount"), "1");
                      EXPECT_EQ(p.pageInfo.value("pageIndex"), "1");
                      EXPECT_EQ(p.pageInfo.value("pageSize"), "50");
                      EXPECT_FALSE(p.pageInfo.contains("recordList"));
                  }},
                 {"nothing found", json(R"({"code":200,"data":{"recordList":[],"pageCount":1}})"), true,
                  [](const P& p) { EXPECT_TRUE(p.recordList.isEmpty()); }},
                 {"no recordList", json(R"({"code":200,"data":{"pageCount":1}})"), false},
                 {"data null", json(R"({"code":200,"data":null})"), false},
             });
}

// The count acts as a switch and not as a limit: 0 hides the children that are listed, while 1
// with three children yields all three.
TEST(RecordAnalyzers, EBomLinksAreTheChildrenOfTheFirstNodeOnceItCountsAny)
{
    // The rows separate "no links" from "unreadable". A first node with neither count nor children
    // is a parent without links and returns true. A count of 2 without a list contradicts itself
    // and returns false, as do a count or children given as text. Empty data fails too, because
    // there is no first node to look at.
    runCases([](P& p, const QString& text) { return p.analyzeEBomList(text); },
             {
                 {"the server's links",
                  replyText(ReplyFixtures::instance().ebomLinks().directChildren(
                      R"({"data":[{"depth":1,"id":"m-2001","loadVer":"latest"}]})")),
                  true,
                  [](const P& p) {
                      // The request names one parent, m-2001, and its two direct links come back
                      // in the server's order.
                      ASSERT_EQ(p.eBomList.size(), 2);
                      EXPECT_EQ(p.eBomList[1].value("bomLinkId"), "bl-2001-2");
                      EXPECT_EQ(p.eBomList[0].value("source_type"), "2");
                  }},
                 {"count 0 with children",
                  json(R"({"code":200,"data":[{"childrenCount":0,"children":[{"id":"a"}]}]})"), true,
                  [](const P& p) { EXPECT_TRUE(p.eBomList.isEmpty()); }},
                 {"count 1 with three children",
                  json(R"({"code":200,"data":[{"childrenCount":1,"children":[{"id":"a"},{"id":"b"},{"id":"c"}]}]})"),
                  true, [](const P& p) { EXPECT_EQ(p.eBomList.size(), 3); }},
                 {"count as text is unreadable", json(R"({"code":200,"data":[{"childrenCount":"2","children":[{}]}]})"),
                  false},
                 {"children as text are unreadable", json(R"({"code":200,"data":[{"childrenCount":1,"children":"a"}]})"),
                  false},
                 {"counted children not listed are unreadable", json(R"({"code":200,"data":[{"childrenCount":2}]})"),
                  false},
                 {"a parent without children", json(R"({"code":200,"data":[{"id":"m-1"}]})"), true,
                  [](const P& p) { EXPECT_TRUE(p.eBomList.isEmpty()); }},
                 {"empty data", json(R"({"code":200,"data":[]})"), false},
                 {"first element null", json(R"({"code":200,"data":[null,{"childrenCount":1}]})"), false},
                 {"refusal empties the links", json(R"({"code":500,"message":"busy"})"), false,
                  [](const P& p) { EXPECT_EQ(p.eBomListCode, 500); }},
             });
}

// A user without saved searches gets an empty list and true. Missing data is a failure here,
// although the material details accept it as an empty list, so the two analyzers cannot be swapped
// or merged without care.
TEST(RecordAnalyzers, SavedSearchesAreListedInOrder)
{
    runCases([](P& p, const QString& text) { return p.analyzeSolutionList(text); },
             {
                 {"the server's list", ReplyFixtures::instance().recorded("solutions", "flt-mat-001"), true,
                  [](const P& p) {
                      // Checked first because the lines below index both entries.
                      ASSERT_EQ(p.solutionList.size(), 2);
                      EXPECT_EQ(p.solutionList[1].value("solutionName"), "By class and state");
                      // Values are held as texts, so the flag is compared with "true" and not with
                      // a boolean.
                      EXPECT_EQ(p.solutionList[0].value("isDefault"), "true");
                  }},
                 {"none saved", replyText(records().named("solutions", "flt-none", "{\"code\":200,\"data\":[]}")),
                  true, [](const P& p) { EXPECT_TRUE(p.solutionList.isEmpty()); }},
                 {"no data", json(R"({"code":200})"), false},
                 {"data null", json(R"({"code":200,"data":null})"), false},
             });
}

// Each row turns into one property unit: the id is its value, and the other columns are reached by
// name through subValue.
TEST(RecordAnalyzers, ReferenceRowsBecomeUnitsValuedByTheirId)
{
    // An element that is no object stops the loop. With "a", "b" as text and "c", the first row is
    // stored, the second ends the reading and the third is not reached, so one row remains and the
    // result is false. The material details put an empty map there and go on. An empty recordList
    // is a failure as well, unlike an empty search result.
    runCases([](P& p, const QString& text) { return p.analyzeRefGridData(text); },
             {
                 {"the server's rows", ReplyFixtures::instance().recorded("ref-data", "ref_unit"), true,
                  [](const P& p) {
                      // The ASSERT protects the access to the third row, which is the one compared
                      // in detail.
                      ASSERT_EQ(p.refGridRows.size(), 3);
                      EXPECT_EQ(p.refGridRows[2].getValue(), "u-kg");
                      EXPECT_EQ(p.refGridRows[2].subValue("name"), "Kilogram");
                      EXPECT_EQ(p.refGridRows[2].subValue("precision"), "3");
                  }},
                 {"row without id", json(R"({"code":200,"data":{"recordList":[{"name":"Piece"}]}})"), true,
                  [](const P& p) {
                      // A row without an id is kept with an empty value, so its name can still be
                      // shown but its value identifies nothing.
                      EXPECT_EQ(p.refGridRows[0].getValue(), "");
                      EXPECT_EQ(p.refGridRows[0].subValue("name"), "Piece");
                  }},
                 {"row that is no object ends the reading",
                  json(R"({"code":200,"data":{"recordList":[{"id":"a"},"b",{"id":"c"}]}})"), false,
                  [](const P& p) { EXPECT_EQ(p.refGridRows.size(), 1); }},
                 {"empty rows", json(R"({"code":200,"data":{"recordList":[]}})"), false},
                 {"no recordList", json(R"({"code":200,"data":{}})"), false},
                 {"data null", json(R"({"code":200,"data":null})"), false},
             });
}

} // namespace
