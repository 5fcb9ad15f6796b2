// The client reads the drawing data a plug-in writes as the same tree.
#include "foundation/BOMInfoNode.h"
#include "foundation/SessionStore.h"
#include "serverapi/BOMInfoNodeArray.h"
#include "serverapi/CJsonParse.h"
#include "shared/cadlink/CadNode.h"
#include "shared/cadlink/CadNodeList.h"
#include "shared/cadlink/CadNodeWriter.h"

#include <gtest/gtest.h>

namespace {

// A property that is not there gives "<absent>", which differs from an empty value; a comparison
// with an empty text therefore also proves that the property was set.
QString valueOf(const BOMInfo& record, int kind, const QString& name)
{
    CBasePropertyUnit unit;
    return record.getProperty(kind, name, unit) ? unit.getValue() : QStringLiteral("<absent>");
}

// Name, configuration, mapped properties and shape, node by node.
void expectSameTree(const CadNode& written, const BOMInfoNode& read, const std::string& where)
{
    // The one "CAD_name" is expected twice in the client's record, as the name of the material and
    // of the document.
    const QString name = QString::fromStdString(written.field("CAD_name"));
    EXPECT_EQ(valueOf(read.record, PropKind_Mat, "name"), name) << where;
    EXPECT_EQ(valueOf(read.record, PropKind_Doc, "name"), name) << where;
    EXPECT_EQ(valueOf(read.record, PropKind_Ebom, "CAD_config"), QString::fromStdString(written.field("CAD_config")))
        << where;
    for (const auto& [cadName, value] : written.properties) {
        const QString expected = QString::fromStdString(value);
        // Compares just the two property names that the test maps; a further one added to
        // titleBlock would go unchecked without a branch here.
        if (cadName == "图号") {
            EXPECT_EQ(valueOf(read.record, PropKind_Mat, "code"), expected) << where;
        }
        if (cadName == "数量") {
            EXPECT_EQ(valueOf(read.record, PropKind_Ebom, "amount"), expected) << where;
        }
    }
    // An ASSERT, because the loop below would otherwise ask for children that the read tree does
    // not have.
    ASSERT_EQ(read.childCount(), written.childCount()) << where;
    for (std::int32_t i = 0; i < written.childCount(); ++i)
        expectSameTree(written.child(i), *read.child(i), where + "/" + std::to_string(i));
}

// The property names must stay the same as in the attribute maps of the test and in
// expectSameTree.
CadNode titleBlock(const std::string& name, const std::string& code, const std::string& amount)
{
    CadNode node;
    node.fields["CAD_name"] = name;
    node.fields["CAD_config"] = "Default";
    node.properties["图号"] = code;
    node.properties["数量"] = amount;
    return node;
}

TEST(ClientReadsNodeDocument, RootAndMulitAsTheSameTrees)
{
    // The parser is given no mapping as an argument; it comes from the shared session, which must
    // be filled before the parse. With these maps the arm's "数量" of "2" has to arrive as the
    // property "amount".
    SessionStore* session = SessionStore::instance();
    AttrMap ebom;
    ebom["GB-A3"][AttrMapArea_Detail]["amount"] = {"数量", true, true};
    AttrMap material;
    material["GB-A3"][AttrMapArea_Title]["code"] = {"图号", true, true};
    session->setEbomAttrMap(ebom);
    session->setMatAttrMap(material);

    CadNode root = titleBlock("支架", "BR-100", "1");
    CadNode arm = titleBlock("arm", "AR-7", "2");
    // The pin goes into the arm before the arm goes into the root, since appendChild copies and a
    // later change to `arm` would not reach the tree. Its name holds quotation marks to take the
    // escaping through both sides.
    arm.appendChild(titleBlock("pin \"6\"", "PN-6", "4"));
    root.appendChild(arm);
    root.appendChild(titleBlock("bolt", "M8", "8"));
    CadNodeList further;
    further.append(titleBlock("housing", "HS-1", "1"));
    // A node without any entry is written with empty texts; the client must keep it in the list
    // and read its name and configuration as empty, not as absent.
    further.append(CadNode());

    CJsonParse parser;
    BOMInfoNode readRoot;
    BOMInfoNodeArray readFurther;
    const QString text = QString::fromStdString(CadNodeWriter::writeRootMulitDocument(root, further));
    ASSERT_TRUE(parser.parseCadTree(text, 0, readRoot, readFurther)) << parser.lastParseError().toStdString();
    expectSameTree(root, readRoot, "Root");
    ASSERT_EQ(readFurther.count(), further.count());
    for (std::int32_t i = 0; i < further.count(); ++i)
        expectSameTree(further.at(i), readFurther.at(i), "Mulit/" + std::to_string(i));
}

} // namespace
