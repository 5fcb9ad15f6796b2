/*
 * Keeps the four property collections of a record and routes each operation to the one its kind
 * bit selects. Nearly everything goes through enumOf, which yields null for an unknown kind, so
 * callers test the result before use. Merging and flag changes also recompute the status from the
 * EBOM collection. The static name mappings use no record: they read the attribute maps of the
 * session store.
 */
#include "foundation/BOMInfo.h"

#include "foundation/SessionStore.h"

#include <functional>

namespace {

const QString kCreatePdf = QStringLiteral("CAD_CreatePDF");
// The same ascending bit order that getProperty walks, so merges and searches visit the kinds
// alike.
const int kKindsInOrder[] = {PropKind_Ebom, PropKind_Doc, PropKind_Mat, PropKind_CadLocal};

// The session's attribute map of a kind; null for kinds without one.
const AttrMap* attrMapOf(int kind)
{
    SessionStore* store = SessionStore::instance();
    switch (kind) {
    case PropKind_Ebom: return &store->getEbomAttrMap();
    case PropKind_Doc: return &store->getDocAttrMap();
    case PropKind_Mat: return &store->getMatAttrMap();
    // CAD-local properties have no map and end up here; the mapping functions then pass their
    // names through unchanged.
    default: return nullptr;
    }
}

// Walks templates by name, areas ascending, business names in order, over the
// items whose direction flag is set; stops when `visit` returns false.
void walkSyncedItems(const AttrMap& map, bool toCAD,
                     const std::function<bool(const QString& bizName, const AttrMapItem&)>& visit)
{
    for (const auto& areas : map) {
        for (const auto& items : areas) {
            for (auto item = items.constBegin(); item != items.constEnd(); ++item) {
                const bool synced = toCAD ? item.value().syncToCAD : item.value().syncFromCAD;
                // Returning leaves all three loops at once, so a visitor that stops at its first
                // match also skips the remaining areas and templates.
                if (synced && !visit(item.key(), item.value()))
                    return;
            }
        }
    }
}

} // namespace

BOMInfo::BOMInfo()
{
    m_cadLocal.unitRef(kCreatePdf) = CBasePropertyUnit(QStringLiteral("false"));
}

void BOMInfo::clear()
{
    m_type = 0;
    // Set directly rather than through applyStatusRule, which never yields Status_NotComputed.
    m_status = Status_NotComputed;
    m_ebom.reset();
    m_mat.reset();
    m_cadLocal.reset();
    m_doc.resetFiles();
}

CBasePropertyEnum* BOMInfo::enumOf(int kind)
{
    // The cast to const selects the other overload; without it this function would call itself
    // forever. Removing const again is sound because this object is not const here.
    return const_cast<CBasePropertyEnum*>(static_cast<const BOMInfo*>(this)->enumOf(kind));
}

const CBasePropertyEnum* BOMInfo::enumOf(int kind) const
{
    switch (kind) {
    case PropKind_Ebom: return &m_ebom;
    case PropKind_Doc: return &m_doc;
    case PropKind_Mat: return &m_mat;
    case PropKind_CadLocal: return &m_cadLocal;
    default: return nullptr;
    }
}

bool BOMInfo::enumOf(int kind, CBasePropertyEnum*& out)
{
    CBasePropertyEnum* collection = enumOf(kind);
    // An unknown kind leaves the caller's pointer as it was, so only the return value tells
    // whether it may be used.
    if (collection)
        out = collection;
    return collection != nullptr;
}

bool BOMInfo::setEnum(int kind, const CBasePropertyEnum& collection)
{
    CBasePropertyEnum* target = enumOf(kind);
    if (!target)
        return false;
    // The target is a base class pointer, so assigning through it would not bring the files along;
    // a document collection therefore goes to m_doc by its own type. Given to another kind, such a
    // collection passes on only its base part.
    const auto* document = dynamic_cast<const CDocPropertyEnum*>(&collection);
    if (kind == PropKind_Doc && document)
        m_doc = *document;
    else
        *target = collection;
    return true;
}

QString BOMInfo::propertyValue(int kindMask, const QString& name) const
{
    CBasePropertyUnit unit;
    // A missing property and one with an empty value look alike here; getProperty tells them
    // apart.
    return getProperty(kindMask, name, unit) ? unit.getValue() : QString();
}

bool BOMInfo::getProperty(int kindMask, const QString& name, CBasePropertyUnit& out, int group) const
{
    // Bits are tried in ascending order. Mask 70 (2 + 4 + 64) tries document, material, then
    // CAD-local. Mask 72 (8 + 64) fails at bit 8, before CAD-local is reached. A zero or negative
    // mask finds nothing.
    for (int bit = 1; bit <= kindMask && bit <= PropKind_CadLocal; bit <<= 1) {
        if (!(kindMask & bit))
            continue;
        const CBasePropertyEnum* collection = enumOf(bit);
        if (!collection)
            return false;
        if (collection->getProperty(name, out, group))
            return true;
    }
    return false;
}

bool BOMInfo::setProperty(int kind, const QString& name, const CBasePropertyUnit& unit, int group)
{
    CBasePropertyEnum* collection = enumOf(kind);
    return collection && collection->setProperty(name, unit, group);
}

void BOMInfo::insertUnits(int kind, const PropertyUnitMap& units, bool overwrite)
{
    if (CBasePropertyEnum* collection = enumOf(kind))
        collection->insertUnits(units, overwrite);
}

void BOMInfo::orFlags(int kind, int bits)
{
    CBasePropertyEnum* collection = enumOf(kind);
    if (!collection)
        return;
    // Bits are only added here. The status is recomputed for every known kind, although only the
    // EBOM collection decides it.
    collection->setFlags(bits);
    applyStatusRule();
}

bool BOMInfo::enumFlagBit0(int kind) const
{
    const CBasePropertyEnum* collection = enumOf(kind);
    return collection && collection->flagBit0();
}

bool BOMInfo::enumFlagBit1(int kind) const
{
    const CBasePropertyEnum* collection = enumOf(kind);
    return collection && collection->isModified();
}

void BOMInfo::setEnumMode(int kind, int mode)
{
    if (CBasePropertyEnum* collection = enumOf(kind))
        collection->setMode(mode);
}

void BOMInfo::setUnitTypes(int kind, int origin)
{
    if (CBasePropertyEnum* collection = enumOf(kind))
        collection->setUnitTypes(origin);
}

void BOMInfo::mergeFrom(const BOMInfo& other, const MergeOptions& options)
{
    for (int kind : kKindsInOrder)
        visitEnum(kind, other, options);
    // Must follow the loop, since merging can change the EBOM flags and mode that the rule reads.
    applyStatusRule();
}

void BOMInfo::visitEnum(int kind, const BOMInfo& other, const MergeOptions& options)
{
    CBasePropertyEnum* mine = enumOf(kind);
    // A kind known to this record is known to the other as well, so its collection needs no null
    // test.
    if (mine)
        mine->merge(*other.enumOf(kind), options);
}

void BOMInfo::applyStatusRule()
{
    // Overwrites whatever setStatus stored, Status_Delete included. With the modified flag clear
    // the result is Status_New whatever the mode; with it set, mode 2 gives Status_Changed and any
    // other mode Status_Unchanged.
    if (!m_ebom.isModified())
        m_status = Status_New;
    else
        m_status = m_ebom.mode() == 2 ? Status_Changed : Status_Unchanged;
}

bool BOMInfo::isEmpty() const
{
    // CAD-local is left out, so the entry that the constructor puts there does not make a new
    // record count as filled.
    return m_mat.isEmpty() && m_doc.isEmpty() && m_ebom.isEmpty();
}

bool BOMInfo::hasGroup2(int kindMask) const
{
    for (int kind : kKindsInOrder) {
        // Walking the known kinds means stray bits in the mask are ignored here, whereas in
        // getProperty they end the search.
        if ((kindMask & kind) && enumOf(kind)->hasGroup2())
            return true;
    }
    return false;
}

bool BOMInfo::hasCodeRevision(int kindMask) const
{
    CBasePropertyUnit code;
    CBasePropertyUnit revision;
    // The two searches are independent: with mask 3 the code may come from the EBOM and the
    // revision from the document. If the first hit is empty the check fails, and later kinds are
    // not consulted.
    return getProperty(kindMask, QStringLiteral("code"), code) && !code.isEmpty()
        && getProperty(kindMask, QStringLiteral("revision"), revision) && !revision.isEmpty();
}

bool BOMInfo::sameCodeRevision(int kindMask, const BOMInfo& other) const
{
    // Two records that both lack a code or revision are not the same; without this test their
    // empty values would compare equal.
    if (!hasCodeRevision(kindMask) || !other.hasCodeRevision(kindMask))
        return false;
    const auto valueOf = [kindMask](const BOMInfo& record, const QString& name) {
        CBasePropertyUnit unit;
        record.getProperty(kindMask, name, unit);
        return unit.getValue();
    };
    return valueOf(*this, QStringLiteral("code")) == valueOf(other, QStringLiteral("code"))
        && valueOf(*this, QStringLiteral("revision")) == valueOf(other, QStringLiteral("revision"));
}

bool BOMInfo::fileToBizKey(int kind, const QString& cadName, bool toCAD, QString& out)
{
    const AttrMap* map = attrMapOf(kind);
    if (!map) {
        out = cadName;
        return true;
    }
    // Clears any earlier content, so a failed lookup leaves an empty name and not a stale one.
    out.clear();
    bool found = false;
    walkSyncedItems(*map, toCAD, [&](const QString& bizName, const AttrMapItem& item) {
        if (item.fileProperty != cadName)
            return true;
        // The first match wins, so when several business names share one file property, the later
        // ones are never reported.
        out = bizName;
        found = true;
        return false;
    });
    return found;
}

bool BOMInfo::bizToFileKeys(int kind, const QString& bizName, bool toCAD, QStringList& out)
{
    const AttrMap* map = attrMapOf(kind);
    if (!map) {
        out.append(bizName);
        return true;
    }
    bool found = false;
    walkSyncedItems(*map, toCAD, [&](const QString& name, const AttrMapItem& item) {
        if (name == bizName) {
            // The walk continues after a match because each template and area may map the name
            // differently. Names are appended to what the caller's list already holds, and a
            // property mapped alike in two templates appears twice.
            out.append(item.fileProperty);
            found = true;
        }
        return true;
    });
    return found;
}
