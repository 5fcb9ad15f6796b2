#pragma once
#include "foundation/CBasePropertyUnit.h"
#include "foundation/MergeOptions.h"

#include <QMap>
#include <QString>

using PropertyUnitMap = QMap<QString, CBasePropertyUnit>;

// A collection of properties in four numbered groups (1, 2, 4, 8), each
// ordered by name. Group 1 is the working set; the editors keep the values
// the server supplies in group 2 until they fold them into group 1; the
// node-document reader keeps what the CAD program sent in group 8. A group
// argument other than 2, 4 or 8 selects group 1. Names compare exactly.
class CBasePropertyEnum {
public:
    // Bits of the flag word.
    enum Flag { FlagFromCad = 1, FlagOnServer = 2 };
    static constexpr int kModeNotSet = 100;

    CBasePropertyEnum() = default;
    CBasePropertyEnum(const CBasePropertyEnum&) = default;
    CBasePropertyEnum& operator=(const CBasePropertyEnum&) = default;
    virtual ~CBasePropertyEnum() = default;

    // Mode 100, flags 0, every group and the extras emptied.
    void reset();
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    int flags() const { return m_flags; }
    // ORs the bits into the flag word.
    void setFlags(int bits) { m_flags |= bits; }
    // Read from the CAD program.
    bool flagBit0() const { return (m_flags & FlagFromCad) != 0; }
    // Known to the server.
    bool isModified() const { return (m_flags & FlagOnServer) != 0; }

    // Group 1 holds no property.
    bool isEmpty() const { return m_group1.isEmpty(); }
    bool hasGroup2() const { return !m_group2.isEmpty(); }
    void resetGroup2() { m_group2.clear(); }
    const PropertyUnitMap& group(int group) const;
    PropertyUnitMap& groupRef(int group);
    QMap<QString, QString>& extrasRef() { return m_extras; }

    // The group-1 unit stored under exactly `name`, inserted when absent.
    CBasePropertyUnit& unitRef(const QString& name);
    // The unit stored under `name`, else the first unit (in name order) that
    // has `name` as an alias; `out` is untouched when none answers.
    bool getProperty(const QString& name, CBasePropertyUnit& out, int group = 1) const;
    // Replaces the unit under `name`; a name that is only an alias writes the
    // trimmed value into the owning unit's sub-value; otherwise inserts.
    // Stored values are trimmed. False only for an empty name.
    bool setProperty(const QString& name, const CBasePropertyUnit& unit, int group = 1);
    // Erases the unit under `name` and the first unit that has it as an
    // alias. False only for an empty name.
    bool removeProperty(const QString& name, int group = 1);
    // setProperty for each unit; without overwrite a name whose present
    // value (aliases included) is not empty is skipped.
    void insertUnits(const PropertyUnitMap& units, bool overwrite, int group = 1);
    // Every group-1 unit gets that origin.
    void setUnitTypes(int origin);
    // Folds group 2 into group 1: missing names are added whatever the
    // options say, differing values go by the keep rule.
    void mergeGroup2(const MergeOptions& options);
    // Folds the other collection's group 1 into this group 1 by the keep
    // rule; alias names take no part in the matching.
    virtual void merge(const CBasePropertyEnum& other, const MergeOptions& options);

private:
    static PropertyUnitMap::const_iterator findOwnerOfAlias(const PropertyUnitMap& units,
                                                             const QString& name);
    static void foldInto(PropertyUnitMap& target, const PropertyUnitMap& incoming,
                         const MergeOptions& options, bool addMissing);

    int m_flags = 0;
    int m_mode = kModeNotSet;
    PropertyUnitMap m_group1;
    PropertyUnitMap m_group2;
    PropertyUnitMap m_group4;
    PropertyUnitMap m_group8;
    QMap<QString, QString> m_extras;
};
