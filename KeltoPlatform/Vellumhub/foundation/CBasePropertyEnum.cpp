/*
 * Keeps property units in maps chosen by group number and folds one map into another. getProperty
 * and setProperty look for the exact name first and then for a unit that carries it as an alias,
 * so a companion property is reached through its owner. Both merges go through foldInto, which
 * matches stored names alone and lets MergeOptions settle differing values.
 */
#include "foundation/CBasePropertyEnum.h"

void CBasePropertyEnum::reset()
{
    *this = CBasePropertyEnum();
}

const PropertyUnitMap& CBasePropertyEnum::group(int group) const
{
    switch (group) {
    case 2: return m_group2;
    case 4: return m_group4;
    case 8: return m_group8;
    default: return m_group1;
    }
}

PropertyUnitMap& CBasePropertyEnum::groupRef(int group)
{
    return const_cast<PropertyUnitMap&>(static_cast<const CBasePropertyEnum*>(this)->group(group));
}

CBasePropertyUnit& CBasePropertyEnum::unitRef(const QString& name)
{
    return m_group1[name];
}

PropertyUnitMap::const_iterator CBasePropertyEnum::findOwnerOfAlias(const PropertyUnitMap& units,
                                                                    const QString& name)
{
    for (auto unit = units.constBegin(); unit != units.constEnd(); ++unit) {
        if (unit.value().isAlias(name))
            return unit;
    }
    return units.constEnd();
}

// When the name is found through an alias, `out` receives the whole owning unit: its getValue() is
// the owner's text, and the companion's value has to be read with subValue(name).
bool CBasePropertyEnum::getProperty(const QString& name, CBasePropertyUnit& out, int groupId) const
{
    const PropertyUnitMap& units = group(groupId);
    auto found = units.constFind(name);
    if (found == units.constEnd())
        found = findOwnerOfAlias(units, name);
    if (found == units.constEnd())
        return false;
    out = found.value();
    return true;
}

bool CBasePropertyEnum::setProperty(const QString& name, const CBasePropertyUnit& unit, int groupId)
{
    if (name.isEmpty())
        return false;
    PropertyUnitMap& units = groupRef(groupId);
    if (!units.contains(name)) {
        const auto owner = findOwnerOfAlias(units, name);
        if (owner != units.constEnd()) {
            CBasePropertyUnit value(unit);
            value.trim();
            // Only the text reaches the owner; the origin, aliases and sub-values of the passed
            // unit are dropped. With an alias ownerId -> id, the text lands under the sub-key id.
            units[owner.key()].setSubValue(name, value.getValue());
            return true;
        }
    }
    CBasePropertyUnit& stored = units[name];
    stored = unit;
    stored.trim();
    return true;
}

bool CBasePropertyEnum::removeProperty(const QString& name, int groupId)
{
    if (name.isEmpty())
        return false;
    PropertyUnitMap& units = groupRef(groupId);
    units.remove(name);
    // Removing by alias takes the whole owning unit, including its own value and its other
    // companions.
    const auto owner = findOwnerOfAlias(units, name);
    if (owner != units.constEnd())
        units.remove(owner.key());
    return true;
}

void CBasePropertyEnum::insertUnits(const PropertyUnitMap& units, bool overwrite, int groupId)
{
    for (auto unit = units.constBegin(); unit != units.constEnd(); ++unit) {
        CBasePropertyUnit present;
        // For an alias, `present` is the owner, so an owner with a value keeps its companions from
        // being written.
        if (!overwrite && getProperty(unit.key(), present, groupId) && !present.isEmpty())
            continue;
        setProperty(unit.key(), unit.value(), groupId);
    }
}

void CBasePropertyEnum::setUnitTypes(int origin)
{
    for (CBasePropertyUnit& unit : m_group1)
        unit.setOrigin(origin);
}

// A winning unit replaces the present one whole, with origin, aliases and sub-values. Units with
// equal values are left alone, even when their origins or sub-values differ.
void CBasePropertyEnum::foldInto(PropertyUnitMap& target, const PropertyUnitMap& incoming,
                                 const MergeOptions& options, bool addMissing)
{
    for (auto unit = incoming.constBegin(); unit != incoming.constEnd(); ++unit) {
        const auto present = target.find(unit.key());
        if (present == target.end()) {
            if (addMissing)
                target.insert(unit.key(), unit.value());
        } else if (present.value().getValue() != unit.value().getValue()
                   && options.incomingWins(present.value(), unit.value())) {
            present.value() = unit.value();
        }
    }
}

void CBasePropertyEnum::mergeGroup2(const MergeOptions& options)
{
    // Group 2 stays filled afterwards; resetGroup2 empties it.
    foldInto(m_group1, m_group2, options, true);
}

void CBasePropertyEnum::merge(const CBasePropertyEnum& other, const MergeOptions& options)
{
    if (&other == this)
        return;
    foldInto(m_group1, other.m_group1, options, options.addMissing);
}
