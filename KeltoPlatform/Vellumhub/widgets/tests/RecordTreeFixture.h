#pragma once
#include "widgets/View_TreeWidget_Gen.h"

#include <QStringList>

#include <vector>

#include "SkinFolder.h"

namespace widgets_tests {

// The least concrete record tree: a set value goes into the EBOM line.
class RecordTree : public View_TreeWidget_Gen {
public:
    explicit RecordTree(int kindMask = PropKind_Ebom | PropKind_Mat, bool checkable = true)
    {
        setPropertyKindMask(kindMask);
        setCheckable(checkable);
    }

    void setItemValue(QTreeWidgetItem* item, JsonRes field, CBasePropertyUnit value) override
    {
        BOMInfo record = itemRecord(item);
        record.setProperty(PropKind_Ebom, field.cItemName, value);
        storeItemRecord(item, record);
        valuedKeys.append(itemKey(item));
    }

    QStringList valuedKeys;
};

// A record tree written as nested braces: the record's "name" (EBOM line),
// its check state and whether its material has a code and revision.
struct Shape {
    const char* name;
    int checkState;
    bool coded;
    std::vector<Shape> children;
};

inline BOMInfo namedRecord(const QString& name, int checkState = 0, bool coded = true)
{
    BOMInfo record;
    record.setType(checkState);
    record.setProperty(PropKind_Ebom, QStringLiteral("name"), CBasePropertyUnit(name));
    if (coded) {
        record.setProperty(PropKind_Mat, QStringLiteral("code"), CBasePropertyUnit(name + QStringLiteral("-code")));
        record.setProperty(PropKind_Mat, QStringLiteral("revision"), CBasePropertyUnit(QStringLiteral("A")));
    }
    return record;
}

inline void build(const Shape& shape, BOMInfoNode& node)
{
    node.record = namedRecord(QLatin1String(shape.name), shape.checkState, shape.coded);
    for (const Shape& child : shape.children)
        build(child, *node.appendChild(BOMInfoNode()));
}

inline BOMInfoNode tree(const Shape& shape)
{
    BOMInfoNode root;
    build(shape, root);
    return root;
}

inline QString nameOf(const BOMInfo& record)
{
    CBasePropertyUnit name;
    record.getProperty(PropKind_Ebom, QStringLiteral("name"), name);
    return name.getValue();
}

// "root(a(b),c)": the names of a record tree; a suffix ":2" gives a state.
inline QString shapeOf(const BOMInfoNode& node, bool withStates = false)
{
    QString text = nameOf(node.record);
    if (withStates)
        text += QLatin1Char(':') + QString::number(node.record.type());
    QStringList children;
    for (const BOMInfoNode* child : node.children())
        children.append(shapeOf(*child, withStates));
    return children.isEmpty() ? text : text + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
}

inline JsonRes column(const QString& name, const QString& caption = QString())
{
    JsonRes field;
    field.cItemName = name;
    field.cShowCaption = caption.isEmpty() ? name : caption;
    return field;
}

// root(a(a1,a2(a21)),b): six items with keys 0, 1, 1.1, 1.2, 1.2.1, 2.
inline Shape sixItems()
{
    return {"root", 0, true, {{"a", 0, true, {{"a1", 0, true, {}}, {"a2", 0, true, {{"a21", 0, true, {}}}}}},
                              {"b", 0, true, {}}}};
}

// The names of the items in pre-order, each with its column-0 check state.
inline QString checkStatesOf(const View_TreeWidget_Gen& view)
{
    QStringList states;
    for (const char* key : {"0", "1", "1.1", "1.2", "1.2.1", "2"}) {
        if (QTreeWidgetItem* item = view.findItemByKey(QLatin1String(key)))
            states.append(item->text(0) + QLatin1Char(':') + QString::number(item->checkState(0)));
    }
    return states.join(QLatin1Char(' '));
}

} // namespace widgets_tests
