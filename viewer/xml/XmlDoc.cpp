/*
 * Parses XML text into a flat vector of element records that point back into the text by offset,
 * and moves a cursor over them. Load() and SetDoc() store the text and call ParseDoc(), where an
 * Indexer makes one pass over the tokens. Records refer to each other by index, and index 0 is the
 * document itself, so 0 also serves as "no element". Names and contents are not stored: TagName()
 * and ElementText() read them from m_document, which must therefore stay unchanged while the index
 * is in use. Errors are logged as small XML elements and parsing goes on.
 */
#include "viewer/xml/XmlDoc.h"

#include "viewer/xml/XmlEntities.h"
#include "viewer/xml/XmlTextFile.h"
#include "viewer/xml/XmlTokenizer.h"

namespace {

// Tested before an entry is added: at 999 characters one more whole entry still goes in, at 1000
// none does.
constexpr int resultLimit = 999;

QString escapeAttribute(QString value)
{
    // The ampersand must go first. Done last, it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    return value.replace('&', QLatin1String("&amp;"))
        .replace('<', QLatin1String("&lt;"))
        .replace('>', QLatin1String("&gt;"))
        .replace('\'', QLatin1String("&apos;"))
        .replace('"', QLatin1String("&quot;"));
}

} // namespace

// One pass over the tokens, building the index with a stack of open elements.
class XmlDoc::Indexer {
public:
    explicit Indexer(XmlDoc& doc) : m_doc(doc), m_index(doc.m_index), m_tokens(doc.m_document) {}

    void run()
    {
        const QString& text = m_doc.m_document;
        for (XmlToken token = m_tokens.next(0); token.type != XmlToken::EndOfDocument;
             token = m_tokens.next(token.end)) {
            if (token.type == XmlToken::StartTag)
                startTag(token);
            else if (token.type == XmlToken::EndTag)
                endTag(token);
            else if (token.type == XmlToken::SyntaxError)
                syntaxError(token);
        }
        // Must run before checkRoot(), since it can give the root siblings: "<a><b/>" without an
        // end tag leaves a and b side by side at the top.
        closeDownTo(0, text.size());
        checkRoot();
    }

private:
    std::uint32_t openParent() const { return m_open.empty() ? 0 : m_open.back(); }
    // Elements directly under the document have level 0, their children level 1.
    std::uint32_t childLevel(std::uint32_t parent) const { return parent ? m_index[parent].level() + 1 : 0; }

    void flagError(std::uint32_t parent)
    {
        // Record 0 carries the verdict for the whole document, which isWellFormed() reads; the
        // parent only marks where the error lies.
        m_index[0].flags |= IllFormed;
        if (parent)
            m_index[parent].flags |= ErrorInside;
    }

    void log(const QString& name, const QStringList& attributes)
    {
        LogResult(m_doc.m_result, name, attributes);
    }

    std::uint32_t newRecord()
    {
        // Grows by about half, for example from 8 to 13. Growth moves the records, so a Record
        // reference taken before this call must not be used after it.
        if (m_index.size() == m_index.capacity())
            m_index.reserve(m_index.capacity() + m_index.capacity() / 2 + 1);
        m_index.emplace_back();
        return static_cast<std::uint32_t>(m_index.size() - 1);
    }

    // Appends without walking the siblings: the first child's previous holds the last child, while
    // the last child's next is 0. With children 2, 3 and 5, previous of 2 is 5. Old level and
    // first-child bits are cleared because closeDownTo() also uses this to relink existing
    // records.
    void appendChild(std::uint32_t parent, std::uint32_t child)
    {
        Record& record = m_index[child];
        record.parent = parent;
        record.next = 0;
        record.flags = (record.flags & ~(LevelMask | FirstChild)) | childLevel(parent);
        const std::uint32_t first = m_index[parent].firstChild;
        if (!first) {
            m_index[parent].firstChild = child;
            record.flags |= FirstChild;
            record.previous = child;
            return;
        }
        const std::uint32_t last = m_index[first].previous;
        m_index[last].next = child;
        record.previous = last;
        m_index[first].previous = child;
    }

    void startTag(const XmlToken& token)
    {
        const std::uint32_t parent = openParent();
        const auto length = static_cast<std::uint32_t>(token.end - token.start);
        // The number of open elements is the level the new element would get, so it must fit the
        // level field.
        if (length > MaxStartTag || m_open.size() > LevelMask) {
            refuse(token, parent);
            return;
        }
        const std::uint32_t element = newRecord();
        Record& record = m_index[element];
        record.start = static_cast<std::uint32_t>(token.start);
        record.length = length;
        // Until an end tag is found, the element's length is that of its start tag alone.
        record.tagLengths = length;
        appendChild(parent, element);
        // An empty-element tag has no end tag to wait for, so it is not opened.
        if (!token.empty)
            m_open.push_back(element);
    }

    // A tag longer than its record field or nested deeper than the level
    // field holds is not indexed; the document is ill-formed.
    void refuse(const XmlToken& token, std::uint32_t parent)
    {
        flagError(parent);
        log(QStringLiteral("tag_too_long"), {QStringLiteral("offset"), QString::number(token.start)});
    }

    void endTag(const XmlToken& token)
    {
        const QString name = m_tokens.tagName(token.start);
        const auto length = static_cast<std::uint32_t>(token.end - token.start);
        if (length > MaxEndTag) {
            refuse(token, openParent());
            return;
        }
        // Searches from the innermost open element outwards. In "<a><b><c></b>" the match is b; c
        // is closed as never ended first, then b gets its full length.
        for (auto level = m_open.size(); level-- > 0;) {
            const std::uint32_t element = m_open[level];
            if (!m_doc.namesEqual(m_tokens.tagName(static_cast<int>(m_index[element].start)), name))
                continue;
            closeDownTo(level + 1, token.start);
            Record& record = m_index[element];
            record.length = static_cast<std::uint32_t>(token.end) - record.start;
            // The end tag's length shares the field with the start tag's, above its low 22 bits.
            record.tagLengths |= length << 22;
            m_open.pop_back();
            return;
        }
        // No open element has this name: the tag is logged and the tree stays as it is.
        flagError(openParent());
        log(QStringLiteral("lone_end_tag"),
            {QStringLiteral("tagname"), name, QStringLiteral("offset"), QString::number(token.start)});
    }

    // Closes the open elements above `keep` as never ended: each keeps only
    // its start tag and its children follow it as siblings. Every element
    // moved this way is relinked once, whatever the depth of the cut.
    void closeDownTo(std::size_t keep, int cutAt)
    {
        if (m_open.size() <= keep)
            return;
        for (auto level = m_open.size(); level-- > keep;) {
            const Record& record = m_index[m_open[level]];
            log(QStringLiteral("unended_start_tag"),
                {QStringLiteral("tagname"), m_tokens.tagName(static_cast<int>(record.start)),
                 QStringLiteral("offset"), QString::number(record.start), QStringLiteral("offset2"),
                 QString::number(cutAt)});
        }
        const std::uint32_t parent = keep ? m_open[keep - 1] : 0;
        flagError(parent);
        std::vector<std::uint32_t> moved;
        // Collects the elements in document order before any link changes, as appendChild()
        // overwrites the next links read here. In "<a><b><c/><d></a>" with a kept, the open ones
        // are b and d, and the list becomes b, c, d, later the children of a.
        for (std::size_t level = keep; level < m_open.size(); ++level) {
            const std::uint32_t element = m_open[level];
            const std::uint32_t inner = level + 1 < m_open.size() ? m_open[level + 1] : 0;
            moved.push_back(element);
            for (std::uint32_t child = m_index[element].firstChild; child; child = m_index[child].next) {
                // The next open element is skipped here because its own turn in the outer loop
                // adds it.
                if (child != inner)
                    moved.push_back(child);
            }
            Record& record = m_index[element];
            record.flags |= NeverEnded;
            record.length = record.startTagLength();
            record.firstChild = 0;
        }
        // The outermost element being closed is the parent's last child. It must be unlinked
        // before it is appended again, or it would be linked to itself.
        detachLastChild(parent);
        for (const std::uint32_t element : moved) {
            // Read before appendChild() overwrites the level.
            const std::uint32_t oldLevel = m_index[element].level();
            appendChild(parent, element);
            relevelDescendants(element, oldLevel);
        }
        m_open.resize(keep);
    }

    void detachLastChild(std::uint32_t parent)
    {
        // The parent must have a child: index 0 here would be the document record.
        const std::uint32_t first = m_index[parent].firstChild;
        const std::uint32_t last = m_index[first].previous;
        if (last == first) {
            m_index[parent].firstChild = 0;
            return;
        }
        const std::uint32_t beforeLast = m_index[last].previous;
        m_index[beforeLast].next = 0;
        m_index[first].previous = beforeLast;
    }

    void relevelDescendants(std::uint32_t element, std::uint32_t oldLevel)
    {
        const std::uint32_t newLevel = m_index[element].level();
        if (newLevel == oldLevel)
            return;
        // An explicit stack replaces recursion, so deep nesting does not use up the call stack. A
        // node's level is set before its children are pushed, so they compute theirs from the new
        // value.
        std::vector<std::uint32_t> pending;
        for (std::uint32_t child = m_index[element].firstChild; child; child = m_index[child].next)
            pending.push_back(child);
        while (!pending.empty()) {
            const std::uint32_t node = pending.back();
            pending.pop_back();
            Record& record = m_index[node];
            record.flags = (record.flags & ~LevelMask) | (m_index[record.parent].level() + 1);
            for (std::uint32_t child = record.firstChild; child; child = m_index[child].next)
                pending.push_back(child);
        }
    }

    void syntaxError(const XmlToken& token)
    {
        flagError(openParent());
        QStringList attributes;
        if (!token.unterminated.isEmpty())
            attributes << QStringLiteral("type") << token.unterminated;
        attributes << QStringLiteral("offset") << QString::number(token.start);
        log(token.error, attributes);
    }

    void checkRoot()
    {
        // Logs only. isWellFormed() makes the same two tests on the links, so no flag is set here.
        const std::uint32_t root = m_index[0].firstChild;
        if (!root)
            log(QStringLiteral("no_root_element"), {});
        else if (m_index[root].next)
            log(QStringLiteral("root_has_sibling"), {});
    }

    XmlDoc& m_doc;
    std::vector<Record>& m_index;
    XmlTokenizer m_tokens;
    std::vector<std::uint32_t> m_open;
};

bool XmlDoc::Load(const QString& path)
{
    m_document.clear();
    const bool read = ReadTextFile(path, m_document, &m_result, &m_flags);
    // Runs even after a failed read, so that the index and position belong to the text now held
    // and not to the previous document.
    const bool wellFormed = ParseDoc();
    return read && wellFormed;
}

bool XmlDoc::SetDoc(const QString& text)
{
    m_document = text;
    return ParseDoc();
}

bool XmlDoc::ParseDoc()
{
    m_parent = m_current = m_child = 0;
    m_index.clear();
    // A starting guess of one element per 64 characters plus 8: 640 characters reserve 18 records.
    // newRecord() grows it when needed.
    m_index.reserve(static_cast<std::size_t>(m_document.size()) / 64 + 8);
    // Record 0, the document itself, must exist before the Indexer links anything to it.
    m_index.emplace_back();
    if (m_document.isEmpty()) {
        LogResult(m_result, QStringLiteral("no_root_element"));
        return false;
    }
    Indexer(*this).run();
    return isWellFormed();
}

bool XmlDoc::isWellFormed() const
{
    if (m_index.empty() || (m_index[0].flags & IllFormed))
        return false;
    const std::uint32_t root = m_index[0].firstChild;
    return root && !m_index[root].next;
}

void XmlDoc::SetPosition(std::uint32_t parent, std::uint32_t current, std::uint32_t child)
{
    m_parent = parent;
    m_current = current;
    m_child = child;
}

bool XmlDoc::FindElement(const QString& name)
{
    if (m_index.size() <= 1 || name.startsWith('/') || m_parent >= m_index.size()
        || m_current >= m_index.size())
        return false;
    // Continues after the current element, or starts at the parent's first child when there is
    // none, so repeated calls walk the matching siblings. An empty name matches any element, and a
    // failed search leaves the position as it was.
    std::uint32_t element = m_current ? m_index[m_current].next : m_index[m_parent].firstChild;
    for (; element; element = m_index[element].next) {
        if (name.isEmpty() || namesEqual(TagName(element), name)) {
            m_current = element;
            m_child = 0;
            return true;
        }
    }
    return false;
}

bool XmlDoc::EnterElement()
{
    if (!m_current)
        return false;
    m_parent = m_current;
    // With no current element the next FindElement() starts at the first child. An element without
    // children can be entered too; the search then finds nothing.
    m_current = m_child = 0;
    return true;
}

bool XmlDoc::LeaveElement()
{
    if (!m_parent || m_parent >= m_index.size())
        return false;
    // The element left becomes current again, so FindElement() goes on with its next sibling.
    m_child = m_current;
    m_current = m_parent;
    m_parent = m_index[m_parent].parent;
    return true;
}

QString XmlDoc::TagName(std::uint32_t element) const
{
    if (!element || element >= m_index.size())
        return {};
    return XmlTokenizer(m_document).tagName(static_cast<int>(m_index[element].start));
}

QString XmlDoc::ElementText(std::uint32_t element) const
{
    if (!element)
        element = m_current;
    // An element with child elements yields an empty text, even when it has text between them.
    if (!element || element >= m_index.size() || m_index[element].firstChild)
        return {};
    const Record& record = m_index[element];
    // For "<a>hi</a>" this is 9 - 3 - 4 = 2 characters, taken from offset 3. An empty or never
    // ended element is as long as its start tag, which leaves 0.
    const auto contentLength =
        static_cast<int>(record.length - record.startTagLength() - record.endTagLength());
    const QString content = m_document.mid(static_cast<int>(record.start + record.startTagLength()), contentLength);
    // Without "<" there is no markup inside, so the content is decoded in one piece.
    if (!content.contains('<'))
        return XmlEntities::decode(content);
    QString text;
    const XmlTokenizer tokens(content);
    for (XmlToken token = tokens.next(0); token.type != XmlToken::EndOfDocument; token = tokens.next(token.end)) {
        if (token.type == XmlToken::Text || token.type == XmlToken::Whitespace)
            text += XmlEntities::decode(content.mid(token.start, token.end - token.start));
        else if (token.type == XmlToken::CData)
            text += content.mid(token.start + 9, token.end - token.start - 12);
    }
    return text;
}

bool XmlDoc::namesEqual(const QString& a, const QString& b) const
{
    return a.compare(b, (m_flags & IgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

bool XmlDoc::ReadTextFile(const QString& path, QString& text, QString* result, std::uint32_t* flags,
                          const QString& encoding)
{
    // Stands in when the caller passes no flags, so XmlTextFile gets a valid pointer.
    std::uint32_t ownFlags = 0;
    return XmlTextFile(result, flags ? flags : &ownFlags).read(path, text, encoding);
}

bool XmlDoc::WriteTextFile(const QString& path, const QString& text, QString* result, std::uint32_t* flags,
                           const QString& encoding)
{
    std::uint32_t ownFlags = 0;
    return XmlTextFile(result, flags ? flags : &ownFlags).write(path, text, encoding);
}

void XmlDoc::LogResult(QString& result, const QString& name, const QStringList& attributes)
{
    if (result.size() > resultLimit)
        return;
    result += '<' + name;
    // Attributes come as name and value in turn, giving for example <lone_end_tag tagname="b"
    // offset="12"/>. A last name without a value is skipped. Values are escaped, names are written
    // as they are.
    for (int i = 0; i + 1 < attributes.size(); i += 2)
        result += ' ' + attributes[i] + QLatin1String("=\"") + escapeAttribute(attributes[i + 1]) + '"';
    result += QLatin1String("/>");
}
