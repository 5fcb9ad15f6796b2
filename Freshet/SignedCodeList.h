#pragma once
#include "platform/win/CodeSignature.h"

#include <QString>

// What the administrator signed for an update tree: the list "CodeList.sig"
// beside the manifest, naming each file's path and SHA-256 (made by the
// codesign tool). A file it names installs only with those bytes; code that
// it does not name never installs, whatever signature the file carries. Code
// is a native program or module (ELF) or a script that a CAD program or Node
// loads, known by its name (kScriptExtensions).
class SignedCodeList {
public:
    static constexpr const char* kFileName = "CodeList.sig";
    // Every dotted part of a file name is compared, ignoring case, so that
    // "x.tcl.tpl" counts as Tcl.
    static const QStringList kScriptExtensions;

    // An empty list: no code installs.
    SignedCodeList() = default;
    // The list in the file at `path`, signed by one of the keys in
    // `signersFolder`; none, with the reason, when it is not.
    static std::optional<SignedCodeList> read(const QString& path, const QString& signersFolder, QString& reason);

    // Whether the file at `file` may stand at `relativePath` ("\a\b" or "/a/b");
    // false with the reason otherwise.
    bool admits(const QString& relativePath, const QString& file, QString& reason) const;
    static bool isCode(const QString& file);
    static bool isNativeCode(const QString& file);

private:
    explicit SignedCodeList(kelto::win::CodeSignature::CodeList list) : m_list(std::move(list)) {}

    kelto::win::CodeSignature::CodeList m_list;
};
