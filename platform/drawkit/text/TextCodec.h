#pragma once
#include <string>
#include <string_view>

namespace kelto::drawkit {

// Turns the text values of a drawing into UTF-8 and back. Drawings of
// AutoCAD 2007 and later hold UTF-8; older ones hold the 8-bit code page named
// by $DWGCODEPAGE (ANSI_936 is GBK). Either may carry "\U+XXXX" escapes for
// characters outside that encoding. Writing into an older drawing uses its code
// page where the character exists there and an escape otherwise, so the file
// stays readable by every reader of that version.
//
// A byte that is not text in the drawing's encoding (a damaged value) is not
// dropped: it decodes to the code point U+DC00 + byte, which no text holds,
// and encodes back to that same byte, in either kind of drawing. A value that
// is read and written back therefore keeps every byte.
class TextCodec {
public:
    TextCodec() = default;
    TextCodec(std::string_view acadVersion, std::string_view codePage);

    std::string decode(std::string_view raw) const;
    std::string encode(std::string_view utf8) const;
    bool isUtf8() const { return m_utf8; }
    // UTF-8 text with its "\U+XXXX" escapes turned into the characters.
    static std::string expandEscapes(std::string_view utf8);

private:
    std::string encodeInCodePage(std::string_view utf8) const;

    std::string m_charset;  // iconv name of the code page; empty for UTF-8 drawings
    bool m_utf8 = true;
};

} // namespace kelto::drawkit
