#pragma once

class CBasePropertyUnit;

// The three switches of every property merge. Callers of the record merge
// pass {true, false, false}; the property editors' fold of group 2 passes
// {true, true, true}.
struct MergeOptions {
    // Properties of the other collection that this one lacks are added.
    bool addMissing = false;
    // With equal origins, the value already present stays.
    bool mineWins = false;
    // With equal origins, an empty value never replaces a non-empty one and
    // a non-empty one always replaces an empty one.
    bool emptyNeverWins = false;

    // The keep rule for two units whose values differ: whether the incoming
    // unit replaces the present one. A higher origin always wins.
    bool incomingWins(const CBasePropertyUnit& present, const CBasePropertyUnit& incoming) const;
};
