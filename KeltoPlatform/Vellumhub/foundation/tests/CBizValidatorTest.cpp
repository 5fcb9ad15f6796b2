/*
 * Runs one table of required-field cases through both the document and the material validator and
 * expects the same outcome from each. A case's value map becomes a property collection, and the
 * validator gets pointers to that, the key list and the field groups. validate() then either
 * returns or throws an exception whose message is compared word for word. A separate test covers a
 * value that exists under another property's alias.
 */
#include "foundation/CBizDocValidator.h"
#include "foundation/CBizMatValidator.h"
#include "foundation/CBizValidateException.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <memory>

namespace foundation_tests {
namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// A field with nullable set to true may stay empty, so required fields pass false. Failure
// messages show the caption, not the item name.
JsonRes field(const QString& name, const QString& caption, bool nullable)
{
    JsonRes definition;
    definition.cItemName = name;
    definition.cShowCaption = caption;
    definition.bIsNull = nullable;
    return definition;
}

// The basic group asks for code and name, the class group for the class;
// the remark may stay empty. The map also holds a group no key names.
CBizValidator::FieldGroups documentForm()
{
    return {{"基础信息", {field("code", "Code", false), field("remark", "Remark", true), field("name", "Name", false)}},
            {"分类", {field("doc_classfiy_id_name", "Class", false)}},
            {"unlisted", {field("hidden", "Hidden", false)}}};
}

CBasePropertyEnum collection(const QMap<QString, QString>& values)
{
    // All values go into property group 1, although the form spreads its fields over two titled
    // groups. The form's grouping therefore says nothing about where a value is stored.
    CBasePropertyEnum properties;
    for (auto it = values.begin(); it != values.end(); ++it)
        properties.groupRef(1).insert(it.key(), CBasePropertyUnit(it.value()));
    return properties;
}

struct ValidatorCase {
    const char* name;
    QStringList keys;
    CBizValidator::FieldGroups groups;
    QMap<QString, QString> values;
    QString failure;  // empty: passes
};

const QMap<QString, QString> kComplete = {{"code", "D-1"}, {"name", "Bracket"}, {"doc_classfiy_id_name", "Drawings"}};

// Works on its own copy of the map, so kComplete stays intact for the other cases. An existing
// value is overwritten and a new name is added.
QMap<QString, QString> with(QMap<QString, QString> values, const QString& name, const QString& value)
{
    values[name] = value;
    return values;
}

QMap<QString, QString> without(QMap<QString, QString> values, const QString& name)
{
    values.remove(name);
    return values;
}

class BizValidatorTest : public ::testing::TestWithParam<ValidatorCase> {};

TEST_P(BizValidatorTest, ChecksRequiredFieldsInOrder)
{
    // Built once for both validators. They receive its address, so it must outlive the calls to
    // validate().
    const CBasePropertyEnum properties = collection(GetParam().values);
    for (const bool document : {true, false}) {
        std::unique_ptr<CBizValidator> validator;
        if (document)
            validator = std::make_unique<CBizDocValidator>(&properties, &GetParam().keys, &GetParam().groups);
        else
            validator = std::make_unique<CBizMatValidator>(&properties, &GetParam().keys, &GetParam().groups);
        try {
            validator->validate();
            EXPECT_TRUE(GetParam().failure.isEmpty()) << "passed, expected: " << GetParam().failure.toStdString();
        } catch (const CBizValidateException& failure) {
            // A case meant to pass fails here too if the validator throws with a message, because
            // that message is compared with an empty string.
            EXPECT_EQ(failure.getMsg(), GetParam().failure);
        }
    }
}

const QStringList kKeys = {"基础信息", "分类"};

// The order of the keys decides which gap is reported. With both class and name missing, the usual
// key order reports Name, and the swapped order reports Class. A key that has no group adds no
// requirement, while an empty key list or an empty group map is itself a failure.
INSTANTIATE_TEST_SUITE_P(BizValidator, BizValidatorTest,
    ::testing::Values(
        ValidatorCase{"complete", kKeys, documentForm(), kComplete, ""},
        ValidatorCase{"noKeys", {}, documentForm(), kComplete, "Validate failed :Meta item does not be empty"},
        ValidatorCase{"noGroups", kKeys, {}, kComplete, "Validate failed :Meta item does not be empty"},
        ValidatorCase{"missingName", kKeys, documentForm(), without(kComplete, "name"),
                      "Validate failed :the property[Name]cannot be empty"},
        ValidatorCase{"emptyClass", kKeys, documentForm(), with(kComplete, "doc_classfiy_id_name", ""),
                      "Validate failed :the property[Class]cannot be empty"},
        ValidatorCase{"blankCountsAsFilled", kKeys, documentForm(), with(kComplete, "code", " "), ""},
        ValidatorCase{"firstMissingInKeyThenFieldOrder", kKeys, documentForm(),
                      without(without(kComplete, "doc_classfiy_id_name"), "name"),
                      "Validate failed :the property[Name]cannot be empty"},
        ValidatorCase{"laterGroupFirstWhenListedFirst", {"分类", "基础信息"}, documentForm(),
                      without(without(kComplete, "doc_classfiy_id_name"), "name"),
                      "Validate failed :the property[Class]cannot be empty"},
        ValidatorCase{"keyWithoutGroupHasNoFields", {"基础信息", "absent"}, documentForm(), kComplete, ""}),
    CaseName());

TEST(BizValidator, AliasOfAnotherUnitDoesNotFillARequiredField)
{
    CBasePropertyEnum properties = collection(without(kComplete, "code"));
    // The class property maps the alias "code" to its sub-value "id", which holds "D-1". A lookup
    // that followed aliases would find a code there, although no property of that name exists.
    CBasePropertyUnit reference("Drawings");
    reference.setAliases({{"code", "id"}});
    reference.setSubValue("id", "D-1");
    properties.groupRef(1).insert("doc_classfiy_id_name", reference);
    const CBizValidator::FieldGroups groups = documentForm();
    CBizDocValidator validator(&properties, &kKeys, &groups);
    // Name and class are filled, so the absent code is what has to cause the exception.
    EXPECT_THROW(validator.validate(), CBizValidateException);
}

} // namespace
} // namespace foundation_tests
