#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The viewer's lenient XML document: the whole text in UTF-16 and a flat index
// of its elements. A malformed document is still indexed as far as it goes;
// what was wrong is listed in the result log, one empty element per event.
// A caller walks the index with a position of parent, current element and
// current child (0 = none; record 0 is the document level).
class XmlDoc {
public:
    // Document flags.
    enum Flag : std::uint32_t {
        Utf16LeFile = 0x1,
        Utf8BomFile = 0x4,
        IgnoreCase = 0x8,
        Utf16BeFile = 0x80,
    };

    // Element record flags (the low 16 bits hold the level).
    enum RecordFlag : std::uint32_t {
        LevelMask = 0xFFFF,
        FirstChild = 1u << 19,
        NeverEnded = 1u << 20,
        ErrorInside = 1u << 21,
        IllFormed = 1u << 23,
    };

    // One element: eight 32-bit words. The start tag takes 22 bits and the
    // end tag 10 bits of `tagLengths`; a longer tag is refused, never wrapped.
    struct Record {
        std::uint32_t start = 0;
        std::uint32_t length = 0;
        std::uint32_t tagLengths = 0;
        std::uint32_t flags = 0;
        std::uint32_t parent = 0;
        std::uint32_t firstChild = 0;
        std::uint32_t next = 0;
        std::uint32_t previous = 0;

        std::uint32_t startTagLength() const { return tagLengths & MaxStartTag; }
        std::uint32_t endTagLength() const { return tagLengths >> 22; }
        std::uint32_t level() const { return flags & LevelMask; }
    };
    static constexpr std::uint32_t MaxStartTag = (1u << 22) - 1;
    static constexpr std::uint32_t MaxEndTag = (1u << 10) - 1;

    XmlDoc() = default;

    // Reads the file and indexes it; true when it was read and is well-formed.
    bool Load(const QString& path);
    // Indexes `text`; a null text empties the document and the index.
    bool SetDoc(const QString& text);
    bool ParseDoc();

    void SetPosition(std::uint32_t parent, std::uint32_t current, std::uint32_t child);
    // The next element under the parent after the current one whose tag name
    // is `name` (any element for an empty name). Paths from the root are not
    // searched.
    bool FindElement(const QString& name);
    bool EnterElement();
    bool LeaveElement();
    // The text of `element` (0: the current element): decoded text and CDATA
    // of an element without child elements, empty otherwise.
    QString ElementText(std::uint32_t element = 0) const;
    QString TagName(std::uint32_t element) const;

    static bool ReadTextFile(const QString& path, QString& text, QString* result, std::uint32_t* flags,
                             const QString& encoding = {});
    static bool WriteTextFile(const QString& path, const QString& text, QString* result,
                              std::uint32_t* flags, const QString& encoding = {});
    // Appends one empty element `name` with `attributes` (name, value pairs) to
    // the log, unless the log already holds more than 999 characters.
    static void LogResult(QString& result, const QString& name, const QStringList& attributes = {});

    const QString& document() const { return m_document; }
    const QString& result() const { return m_result; }
    std::uint32_t flags() const { return m_flags; }
    void setFlags(std::uint32_t flags) { m_flags = flags; }
    std::uint32_t parent() const { return m_parent; }
    std::uint32_t current() const { return m_current; }
    std::uint32_t child() const { return m_child; }
    std::uint32_t elementCount() const { return static_cast<std::uint32_t>(m_index.size()); }
    const Record& record(std::uint32_t element) const { return m_index.at(element); }
    bool isWellFormed() const;

private:
    class Indexer;
    bool namesEqual(const QString& a, const QString& b) const;

    QString m_document;
    QString m_result;
    std::uint32_t m_parent = 0;
    std::uint32_t m_current = 0;
    std::uint32_t m_child = 0;
    std::uint32_t m_flags = 0;
    std::vector<Record> m_index;
};
