#pragma once
#include "Freshet/trust/CodeListFormat.h"

#include <QString>

#include <optional>

// What the administrator signed for an update tree (CodeListFormat), read
// from a file and verified against the accepted signers ("*.pem" in a
// folder).
class SignedCodeList {
public:
    // The list in the file at `path`, signed by one of the keys in
    // `signersFolder`; none, with the reason, when it is not.
    static std::optional<SignedCodeList> read(const QString& path, const QString& signersFolder, QString& reason);

    // The SHA-256 the list names for `relativePath` ("\a\b" or "/a/b"); none
    // when it does not name it.
    std::optional<std::string> hashOf(const QString& relativePath) const;
    // When the administrator signed it (fixed-width UTC text: texts order as times).
    const std::string& signedAt() const { return m_list.signedAt; }

private:
    explicit SignedCodeList(CodeListFormat::CodeList list) : m_list(std::move(list)) {}

    CodeListFormat::CodeList m_list;
};
