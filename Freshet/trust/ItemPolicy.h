#pragma once
#include "Freshet/trust/SignedCodeList.h"

#include <QString>

#include <string>
#include <vector>

// The one rule of what an update item may be, for the engine that installs
// items, the generator that lists them and the publisher that sends them.
//
// An item's relative path must lie below the install root. The updater copy
// (the program's own name in its folder) goes to the work folder and is code
// whatever its bytes. Nothing else below "\common\Update\", and none of the
// updater's own files beside its program (UpdateTree::kOwnFiles), is ever
// written, also not through a link: these decide what the updater trusts. An
// item never replaces a folder.
//
// A staged file then installs only when the signed list names its path with
// its SHA-256, whatever its kind; a native program or module and the updater
// copy must moreover carry the signature of an accepted signer.
class ItemPolicy {
public:
    enum class Kind { UpdaterCopy, Code, Data };
    struct Judgement {
        QString target;           // where the item goes; empty when its path is refused
        Kind kind = Kind::Data;
        bool admitted = false;
        QString reason;           // why it is refused
        bool executable = false;  // native code or the updater copy: to be marked executable
    };

    // `list` may be none: then no staged file is admitted.
    ItemPolicy(const QString& installRoot, const QString& programPath, const QString& workFolder,
               const QString& signersFolder, const SignedCodeList* list);

    // Where the item at `relativePath` goes and whether that place may be written.
    Judgement place(const QString& relativePath) const;
    // The whole judgement of the file staged for `relativePath`.
    Judgement judge(const QString& relativePath, const QString& staged) const;

    // Scripts a CAD program or Node loads, by any dotted part of the name
    // ("x.tcl.tpl" counts as Tcl), ignoring case.
    static const QStringList kScriptExtensions;

private:
    bool isProtected(const QString& slashedPath) const;
    QString resolvedRelative(const QString& target) const;
    Judgement refused(Judgement judgement, const QString& reason) const;

    QString m_root;
    QString m_programFolder;   // relative to the root, "/" first; empty when the program is in the root
    QString m_programName;
    QString m_work;
    std::vector<std::string> m_signers;
    const SignedCodeList* m_list;
};
