#pragma once
#include "foundation/CBasePropertyEnum.h"
#include "foundation/CDocPropertyEnum.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

// Property kinds of a record, as bit values; operations take one kind or a
// mask of several.
enum PropKind { PropKind_Ebom = 1, PropKind_Doc = 2, PropKind_Mat = 4, PropKind_CadLocal = 64 };

// The record of one object of a CAD drawing or model: one EBOM line with the
// material behind it, the document that describes it and the properties only
// the CAD side uses, each a property collection of its kind.
class BOMInfo {
public:
    // EBOM actions of a line.
    enum Status { Status_NotComputed = 0, Status_Unchanged = 1, Status_New = 2, Status_Changed = 3,
                  Status_Delete = 4 };

    BOMInfo();

    // Check state in tree views: 0 unchecked, 1 partial, 2 checked.
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    int status() const { return m_status; }
    void setStatus(int status) { m_status = status; }

    // Type and status 0; the EBOM, material and CAD-local collections are
    // reset; the document keeps its properties and loses only its files.
    void clear();
    // The collection of a kind; null / false for an unknown kind.
    CBasePropertyEnum* enumOf(int kind);
    const CBasePropertyEnum* enumOf(int kind) const;
    bool enumOf(int kind, CBasePropertyEnum*& out);
    // The document collection, the document kind's.
    CDocPropertyEnum& document() { return m_doc; }
    const CDocPropertyEnum& document() const { return m_doc; }
    // Replaces a kind's collection; for the document kind a document
    // collection brings its files, a plain one replaces only the properties.
    bool setEnum(int kind, const CBasePropertyEnum& collection);

    // Searches the kinds of the mask in the order EBOM, document, material,
    // CAD-local; a set bit that is no kind (8, 16, 32) ends the search.
    bool getProperty(int kindMask, const QString& name, CBasePropertyUnit& out, int group = 1) const;
    // The value getProperty finds; empty when it finds none.
    QString propertyValue(int kindMask, const QString& name) const;
    bool setProperty(int kind, const QString& name, const CBasePropertyUnit& unit, int group = 1);
    void insertUnits(int kind, const PropertyUnitMap& units, bool overwrite);
    // ORs the bits into a kind's flag word and recomputes the status.
    void orFlags(int kind, int bits);
    bool enumFlagBit0(int kind) const;
    bool enumFlagBit1(int kind) const;
    void setEnumMode(int kind, int mode);
    void setUnitTypes(int kind, int origin);
    // Merges each kind's collection (documents with their files), then
    // recomputes the status; `type` is not merged.
    void mergeFrom(const BOMInfo& other, const MergeOptions& options);
    // Merges one kind only; the status stays.
    void visitEnum(int kind, const BOMInfo& other, const MergeOptions& options);

    // Group 1 of the material, document and EBOM collections is empty.
    bool isEmpty() const;
    bool hasGroup2(int kindMask) const;
    // Non-empty "code" and "revision", each the first hit in kind order.
    bool hasCodeRevision(int kindMask) const;
    bool hasDocCodeRevision() const { return hasCodeRevision(PropKind_Doc); }
    bool hasMatCodeRevision() const { return hasCodeRevision(PropKind_Mat); }
    bool sameCodeRevision(int kindMask, const BOMInfo& other) const;

    // Maps a CAD file property name to the business name through the
    // session's attribute map of the kind (the first item in template, area
    // and name order whose direction flag is set); other kinds keep the name.
    static bool fileToBizKey(int kind, const QString& cadName, bool toCAD, QString& out);
    // Appends every CAD file property name that the business name maps to;
    // other kinds append the name itself. True when something was appended.
    static bool bizToFileKeys(int kind, const QString& bizName, bool toCAD, QStringList& out);

private:
    void applyStatusRule();

    int m_type = 0;
    int m_status = Status_NotComputed;
    CBasePropertyEnum m_ebom;
    CBasePropertyEnum m_mat;
    CDocPropertyEnum m_doc;
    CBasePropertyEnum m_cadLocal;
};

Q_DECLARE_METATYPE(BOMInfo)
