#pragma once
#include "foundation/CBasePropertyEnum.h"
#include "foundation/JsonRes.h"

#include <QMap>
#include <QStringList>
#include <QVector>

// Checks a property collection against a form definition before it is
// submitted: every field the form marks as required must have a value in
// group 1 under its exact item name. Failures are thrown as
// CBizValidateException. The validator keeps pointers: the collection, the
// group keys and the groups must outlive it (build it on the stack right
// before the check).
class CBizValidator {
public:
    using FieldGroups = QMap<QString, QVector<JsonRes>>;

    CBizValidator(const CBasePropertyEnum* properties, const QStringList* groupKeys, const FieldGroups* groupFields);
    virtual ~CBizValidator() = default;

    // Throws when the form has no groups or a required field is empty.
    void validate();
    // The required-field check: groups in key order, fields in order; the
    // first empty one is reported.
    virtual void checkRequired();
    // Checks of a kind of record beyond the form's; none so far.
    virtual void checkCustom() = 0;

protected:
    const QStringList* groupKeys;
    const FieldGroups* groupFields;
    const CBasePropertyEnum* properties;
};
