/*
 * Walks the form's fields group by group and throws at the first required one without a value in
 * group 1. The form and the values are read through the stored pointers, so none of them may be
 * null.
 */
#include "foundation/CBizValidator.h"

#include "foundation/CBizValidateException.h"

#include <QObject>

CBizValidator::CBizValidator(const CBasePropertyEnum* properties, const QStringList* groupKeys,
                             const FieldGroups* groupFields)
    : groupKeys(groupKeys), groupFields(groupFields), properties(properties)
{
}

void CBizValidator::validate()
{
    if (groupKeys->isEmpty() || groupFields->isEmpty())
        throw CBizValidateException(QObject::tr("Meta item does not be empty"));
    checkRequired();
}

void CBizValidator::checkRequired()
{
    const PropertyUnitMap& values = properties->group(1);
    for (const QString& key : *groupKeys) {
        // A group key without an entry yields an empty list and is passed over.
        for (const JsonRes& field : groupFields->value(key)) {
            if (field.bIsNull)
                continue;
            // Aliases are not searched: a field held only as a companion of another unit counts as
            // empty.
            const auto found = values.constFind(field.cItemName);
            if (found == values.constEnd() || found->getValue().isEmpty()) {
                throw CBizValidateException(QObject::tr("the property") + QStringLiteral("[%1]").arg(field.cShowCaption)
                                            + QObject::tr("cannot be empty"));
            }
        }
    }
}
