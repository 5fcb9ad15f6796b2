/*
 * Checks how readAttrMaps turns a parsed server reply into an AttrMap keyed by template, area and
 * business name. The reply goes through parseText first; the resulting map is then flattened to
 * text by describe() so that one list comparison covers every item.
 */
#include "serverapi/CJsonParse.h"
#include "testing/TestPaths.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// template/area/business name -> "file property to from", one line per item.
QStringList describe(const AttrMap& mapping)
{
    // The expected list relies on the map being walked in key order, with the empty template name
    // first. The two flags print as 0 or 1.
    QStringList lines;
    for (auto tpl = mapping.cbegin(); tpl != mapping.cend(); ++tpl)
        for (auto area = tpl->cbegin(); area != tpl->cend(); ++area)
            for (auto item = area->cbegin(); item != area->cend(); ++item)
                lines << QStringLiteral("%1/%2/%3 -> %4 %5 %6")
                             .arg(tpl.key())
                             .arg(area.key())
                             .arg(item.key(), item->fileProperty)
                             .arg(item->syncToCAD)
                             .arg(item->syncFromCAD);
    return lines;
}

TEST(AttrMaps, TwoTemplatesWithAreasFlagsAndUpdates)
{
    QFile file(QString::fromStdString(kelto::testing::sourceDir())
               + "/KeltoPlatform/Vellumhub/serverapi/tests/data/attribute-maps.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CJsonParse parse;
    ASSERT_TRUE(parse.parseText(QString::fromUtf8(file.readAll())));
    AttrMap mapping;
    // This entry is absent from the reply and must survive, which shows that reading adds to the
    // mapping instead of replacing it.
    mapping["Earlier"][0]["code"] = AttrMapItem{"CODE", true, true};
    ASSERT_TRUE(parse.readAttrMaps(mapping));
    const QStringList expected{
        "/0/revision ->  0 0",
        "Earlier/0/code -> CODE 1 1",
        "GB-A3/0/code -> 图号 1 0",
        "GB-A3/0/name -> 名称 0 1",
        "GB-A3/1/amount -> 数量 1 1",
        "GB-A3/2/material -> 材料 0 0",
        "ISO-A1/1/weight -> MASS 0 1",
        // The later line of the same template, area and name updates the item:
        // its file property and the flag it names; the other flag stays.
        "ISO-A1/2/code -> DWG_NO 1 1",
    };
    EXPECT_EQ(describe(mapping), expected);
}

TEST(AttrMaps, NeedsADataArray)
{
    // All three replies are valid JSON, so parseText accepts them. The refusal comes from
    // readAttrMaps: data is missing, is an object, or sits inside a top-level array.
    for (const char* reply : {R"({"code":200})", R"({"code":200,"data":{"tplName":"A"}})", R"([{"data":[]}])"}) {
        SCOPED_TRACE(reply);
        CJsonParse parse;
        ASSERT_TRUE(parse.parseText(reply));
        AttrMap mapping;
        EXPECT_FALSE(parse.readAttrMaps(mapping));
        EXPECT_TRUE(mapping.isEmpty());
    }
}

} // namespace
