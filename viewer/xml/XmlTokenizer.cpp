/*
 * Cuts XML text into tokens, one per call, without keeping a scan position: the caller passes an
 * offset and goes on from the end of the token it got. next tells text from markup by the first
 * character, and markup picks a scanner by the second. Errors come back as tokens too, with a name
 * for the log, and they reach at least one character past their start, so a caller that follows
 * the ends gets through malformed text.
 */
#include "viewer/xml/XmlTokenizer.h"

namespace {

// The four white space characters of XML. Others, such as a no-break space, count as text.
bool isBlank(QChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool endsTagName(QChar c)
{
    return isBlank(c) || c == '=' || c == '/' || c == '[' || c == ']' || c == '>';
}

// Takes everything above "z", which lets in non-ASCII names but also "{" and "~". Digits, "-" and
// "." are refused, so "<3" is an error.
bool beginsStartTag(QChar c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c.unicode() > 'z';
}

// Tracks quoted values inside markup: true while `c` belongs to one (its
// quotes included), so that ">" and "<" in a value end nothing.
bool quoted(QChar c, QChar& quote)
{
    if (!quote.isNull()) {
        if (c == quote)
            quote = QChar();
        return true;
    }
    if (c == '"' || c == '\'') {
        quote = c;
        return true;
    }
    return false;
}

} // namespace

XmlToken XmlTokenizer::next(int offset) const
{
    // At or past the end the token is empty and keeps its default type.
    if (offset >= m_text.size()) {
        XmlToken token;
        token.start = token.end = m_text.size();
        return token;
    }
    return m_text[offset] == '<' ? markup(offset) : textNode(offset);
}

// tagStart must be the position of "<". Works for both kinds of tag: "</b>" gives "b" and "<br/>"
// gives "br".
QString XmlTokenizer::tagName(int tagStart) const
{
    int from = tagStart + 1;
    if (from < m_text.size() && m_text[from] == '/')
        ++from;
    int to = from;
    while (to < m_text.size() && !endsTagName(m_text[to]))
        ++to;
    return m_text.mid(from, to - from);
}

XmlToken XmlTokenizer::textNode(int offset) const
{
    XmlToken token;
    token.start = offset;
    // One character that is not blank turns the whole run into Text.
    token.type = XmlToken::Whitespace;
    int at = offset;
    for (; at < m_text.size() && m_text[at] != '<'; ++at) {
        if (!isBlank(m_text[at]))
            token.type = XmlToken::Text;
    }
    token.end = at;
    return token;
}

XmlToken XmlTokenizer::markup(int offset) const
{
    if (offset + 1 >= m_text.size())
        return unterminated(offset, "tag");
    const QChar second = m_text[offset + 1];
    if (second == '/')
        return until(XmlToken::EndTag, offset, QStringLiteral(">"), offset + 2, "end_tag");
    if (second == '?')
        return until(XmlToken::ProcessingInstruction, offset, QStringLiteral("?>"), offset + 2,
                     "processing_instruction");
    if (second == '!')
        return exclamation(offset);
    if (beginsStartTag(second))
        return startTag(offset);
    return syntaxError(offset, "first_tag_syntax");
}

XmlToken XmlTokenizer::exclamation(int offset) const
{
    const QChar third = offset + 2 < m_text.size() ? m_text[offset + 2] : QChar();
    const QChar fourth = offset + 3 < m_text.size() ? m_text[offset + 3] : QChar();
    // A null character here means that the text ended after "<!".
    if (third.isNull())
        return unterminated(offset, "tag");
    if (third == '-') {
        if (fourth != '-')
            return syntaxError(offset, "comment_tag_syntax");
        // Searching from offset + 4 keeps the opening dashes from serving as closing ones: "<!-->"
        // is not a complete comment.
        return until(XmlToken::Comment, offset, QStringLiteral("-->"), offset + 4, "comment");
    }
    if (third == '[') {
        if (fourth != 'C')
            return syntaxError(offset, "cdata_section_syntax");
        // Nine is the length of "<![CDATA[", of which no more than the "C" was checked. In
        // "<![CDATA[]]>" the terminator is found right there, at 9.
        return until(XmlToken::CData, offset, QStringLiteral("]]>"), offset + 9, "cdata_section");
    }
    if (third == 'D')
        return documentType(offset);
    return syntaxError(offset, "exclamation_tag_syntax");
}

// A document type declaration ends at the ">" outside its internal subset;
// declarations inside the subset must begin "<!E", "<!A" or "<!N".
XmlToken XmlTokenizer::documentType(int offset) const
{
    bool inSubset = false;
    QChar quote;
    for (int at = offset + 2; at < m_text.size(); ++at) {
        const QChar c = m_text[at];
        if (quoted(c, quote))
            continue;
        if (c == '[') {
            inSubset = true;
        } else if (c == ']') {
            inSubset = false;
        } else if (inSubset && c == '<' && m_text.mid(at, 4) == QLatin1String("<!--")) {
            // A comment is skipped as a whole, because an apostrophe in it would otherwise open a
            // quoted value. The position is left on its ">", and the loop steps past it.
            const int close = m_text.indexOf(QLatin1String("-->"), at + 4);
            if (close < 0)
                break;
            at = close + 2;
        } else if (inSubset && c == '<' && at + 2 < m_text.size() && m_text[at + 1] == '!') {
            const QChar kind = m_text[at + 2];
            if (kind.isLetter() && kind != 'E' && kind != 'A' && kind != 'N')
                return syntaxError(at, "doctype_tag_syntax");
        } else if (!inSubset && c == '>') {
            XmlToken token;
            token.type = XmlToken::DocumentType;
            token.start = offset;
            token.end = at + 1;
            return token;
        }
    }
    return unterminated(offset, "document_type");
}

XmlToken XmlTokenizer::startTag(int offset) const
{
    QChar quote;
    for (int at = offset + 1; at < m_text.size(); ++at) {
        const QChar c = m_text[at];
        if (quoted(c, quote))
            continue;
        if (c == '>') {
            XmlToken token;
            token.type = XmlToken::StartTag;
            token.start = offset;
            token.end = at + 1;
            // The character before ">" decides: "<br/>" is empty, "<a b='/'>" is not, since a
            // quote stands there.
            token.empty = m_text[at - 1] == '/';
            return token;
        }
    }
    return unterminated(offset, "start_tag");
}

// kind is used only when the terminator is missing; a found terminator belongs to the token.
XmlToken XmlTokenizer::until(XmlToken::Type type, int offset, const QString& terminator, int searchFrom,
                             const char* kind) const
{
    const int found = searchFrom <= m_text.size() ? m_text.indexOf(terminator, searchFrom) : -1;
    if (found < 0)
        return unterminated(offset, kind);
    XmlToken token;
    token.type = type;
    token.start = offset;
    token.end = found + terminator.size();
    return token;
}

// After a syntax error the scan skips to the next ">" (kept) or "<" (not).
XmlToken XmlTokenizer::syntaxError(int offset, const char* entry) const
{
    XmlToken token;
    token.type = XmlToken::SyntaxError;
    token.start = offset;
    token.error = QLatin1String(entry);
    // Starting one character on keeps the token from being empty. "<3 a>" is taken whole, while in
    // "<3 <b>" the error ends before "<b>", which is read as a tag next.
    int at = offset + 1;
    while (at < m_text.size() && m_text[at] != '<' && m_text[at] != '>')
        ++at;
    token.end = at < m_text.size() && m_text[at] == '>' ? at + 1 : at;
    return token;
}

// Takes the rest of the text, so nothing after an unclosed construct is read as markup.
XmlToken XmlTokenizer::unterminated(int offset, const char* kind) const
{
    XmlToken token;
    token.type = XmlToken::SyntaxError;
    token.start = offset;
    token.end = m_text.size();
    token.error = QStringLiteral("unterminated_tag_syntax");
    token.unterminated = QLatin1String(kind);
    return token;
}
