#pragma once
#include <QString>

// Splits an XML text into nodes, one at a time from a character offset. It
// never fails: what cannot be a node comes back as a syntax error naming the
// result-log entry that describes it, and scanning goes on after it.
struct XmlToken {
    enum Type {
        EndTag = 0,
        StartTag = 1,
        Text = 2,
        Whitespace = 4,
        CData = 8,
        ProcessingInstruction = 16,
        Comment = 32,
        DocumentType = 64,
        SyntaxError = -1,
        EndOfDocument = -2,
    };

    Type type = EndOfDocument;
    int start = 0;
    int end = 0;            // one past the node
    bool empty = false;     // a start tag closed by "/>"
    QString error;          // result-log entry of a syntax error
    QString unterminated;   // node kind when the text ended inside it
};

class XmlTokenizer {
public:
    explicit XmlTokenizer(const QString& text) : m_text(text) {}

    XmlToken next(int offset) const;
    // The tag name of a start or end tag beginning at `tagStart` ("<").
    QString tagName(int tagStart) const;

private:
    XmlToken textNode(int offset) const;
    XmlToken markup(int offset) const;
    XmlToken exclamation(int offset) const;
    XmlToken documentType(int offset) const;
    XmlToken startTag(int offset) const;
    XmlToken until(XmlToken::Type type, int offset, const QString& terminator, int searchFrom,
                   const char* kind) const;
    XmlToken syntaxError(int offset, const char* entry) const;
    XmlToken unterminated(int offset, const char* kind) const;

    const QString& m_text;
};
