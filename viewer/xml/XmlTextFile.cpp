/*
 * Moves text between files and UTF-16 strings and records the steps in a log. Reading loads the
 * whole file, lets encodingOf choose an encoding and clean the bytes in place, and then converts
 * what is left; that order matters, because the conversion expects the byte-order mark to be gone.
 * A mark found on reading sets a bit in the caller's flags word, and writing looks at the same
 * bits to choose codec and mark, so a marked file keeps its form as long as the flags are kept.
 * The log pointer may be null, the flags pointer must not be.
 */
#include "viewer/xml/XmlTextFile.h"

#include "platform/win/AtomicFile.h"
#include "viewer/xml/XmlDoc.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTextCodec>

namespace {

// Number of leading bytes searched for a declaration; one that lies further back is not seen.
constexpr int headSize = 1024;

// Names the Windows system knows under another spelling than Qt, mapped onto
// Qt's codecs. Every other name goes to Qt's own alias list.
const QHash<QString, QByteArray>& aliases()
{
    // Keys must be lower-case, since codecFor lowers a name before it looks here. GB2312 maps to
    // GBK, which contains it.
    static const QHash<QString, QByteArray> table{
        {"utf-8", "UTF-8"},        {"utf8", "UTF-8"},           {"ansi", "UTF-8"},
        {"gbk", "GBK"},            {"gb2312", "GBK"},           {"cp936", "GBK"},
        {"x-gbk", "GBK"},          {"windows-936", "GBK"},      {"gb18030", "GB18030"},
        {"big5", "Big5"},          {"cp950", "Big5"},           {"shift_jis", "Shift_JIS"},
        {"sjis", "Shift_JIS"},     {"cp932", "Shift_JIS"},      {"euc-kr", "EUC-KR"},
        {"utf-16", "UTF-16LE"},    {"ucs-2", "UTF-16LE"},       {"unicode", "UTF-16LE"},
        {"utf-16le", "UTF-16LE"},  {"utf-16be", "UTF-16BE"},    {"unicodefffe", "UTF-16BE"},
        {"utf-32", "UTF-32LE"},    {"utf-32le", "UTF-32LE"},    {"utf-32be", "UTF-32BE"},
        {"iso-8859-1", "ISO-8859-1"}, {"latin1", "ISO-8859-1"}, {"windows-1252", "windows-1252"},
        {"us-ascii", "UTF-8"},     {"ascii", "UTF-8"},
    };
    return table;
}

// Asks the codec and not the encoding name, so that aliases such as "unicode" or "ucs-2" are
// recognised as well.
bool isWide(QTextCodec* codec)
{
    const QByteArray name = codec->name().toUpper();
    return name.startsWith("UTF-16") || name.startsWith("UTF-32");
}

// A last character cut off by the end of the text does not count against it.
bool isValidUtf8(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0;
}

// The name goes into the pattern unescaped, so it must hold no characters special to regular
// expressions. A missing attribute and an empty value both come back as an empty string.
QString attributeValue(const QString& tag, const QString& name)
{
    const QRegularExpression pattern(
        QStringLiteral("\\b%1\\s*=\\s*(\"([^\"]*)\"|'([^']*)')").arg(name),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return {};
    // Group 2 is the double-quoted value and group 3 the single-quoted one; the group that took no
    // part in the match is null.
    return match.captured(2).isNull() ? match.captured(3) : match.captured(2);
}

QString xmlDeclaration(const QString& head)
{
    // The declaration must start at the very first character. The check of the sixth character
    // keeps "<?xml-stylesheet" from passing as a declaration.
    if (!head.startsWith(QLatin1String("<?xml")) || head.size() < 6
        || !(head[5].isSpace() || head[5] == '?'))
        return {};
    // Cutting at the end of the declaration keeps an encoding attribute further down in the
    // document from being taken for it.
    const int end = head.indexOf(QLatin1String("?>"));
    return attributeValue(head.left(end < 0 ? head.size() : end), QStringLiteral("encoding"));
}

// Looks for a charset only when the first element is html, so that an XML document with a meta
// element of its own is not misread. With content="text/html; charset=gb2312" the result is
// "gb2312".
QString htmlMetaCharset(const QString& head)
{
    // The letter demanded after "<" makes the search pass over a document type or a processing
    // instruction in front of the first element.
    static const QRegularExpression firstElement(QStringLiteral("<([A-Za-z][^\\s>/]*)"));
    const QRegularExpressionMatch first = firstElement.match(head);
    if (!first.hasMatch() || first.captured(1).compare(QLatin1String("html"), Qt::CaseInsensitive) != 0)
        return {};
    const int headEnd = head.indexOf(QLatin1String("</head"), 0, Qt::CaseInsensitive);
    const QString scope = headEnd < 0 ? head : head.left(headEnd);
    static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*([^\\s;\"']+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (auto it = meta.globalMatch(scope); it.hasNext();) {
        const QString tag = it.next().captured(0);
        if (attributeValue(tag, QStringLiteral("http-equiv")).compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) != 0)
            continue;
        const QRegularExpressionMatch value = charset.match(attributeValue(tag, QStringLiteral("content")));
        if (value.hasMatch())
            return value.captured(1);
    }
    return {};
}

} // namespace

// The codec belongs to Qt and must not be deleted by the caller.
QTextCodec* XmlTextFile::codecFor(const QString& encoding)
{
    const QString key = encoding.trimmed().toLower();
    if (const auto it = aliases().constFind(key); it != aliases().cend())
        return QTextCodec::codecForName(*it);
    QTextCodec* codec = key.isEmpty() ? nullptr : QTextCodec::codecForName(key.toLatin1());
    return codec ? codec : QTextCodec::codecForName("UTF-8");
}

QString XmlTextFile::declaredEncoding(const QByteArray& head)
{
    // Decoding as UTF-8 is enough here even for a GBK file: the markup and the encoding names are
    // ASCII, and damaged characters between them do not matter.
    const QString text = QString::fromUtf8(head);
    const QString declared = xmlDeclaration(text);
    return declared.isEmpty() ? htmlMetaCharset(text) : declared;
}

// The caller's text is assigned only after a complete read; on failure it keeps its old value and
// the log gets a file_error entry.
bool XmlTextFile::read(const QString& path, QString& text, const QString& encoding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fileError(file.errorString(), file.error());
        return false;
    }
    QByteArray bytes = file.readAll();
    // readAll returns what it got even when it fails midway, so the error state has to be asked
    // separately.
    if (file.error() != QFileDevice::NoError) {
        fileError(file.errorString(), file.error());
        return false;
    }
    file.close();
    const QString found = encodingOf(bytes, encoding);
    text = convert(bytes, found);
    return true;
}

// Settles the encoding and strips what does not belong to the text: the
// byte-order mark and zero units.
QString XmlTextFile::encodingOf(QByteArray& bytes, const QString& requested)
{
    struct Mark {
        QByteArray bytes;
        const char* encoding;
        std::uint32_t flag;
    };
    static const Mark marks[] = {{QByteArray("\xEF\xBB\xBF"), "UTF-8", XmlDoc::Utf8BomFile},
                                 {QByteArray("\xFF\xFE"), "UTF-16LE", XmlDoc::Utf16LeFile},
                                 {QByteArray("\xFE\xFF"), "UTF-16BE", XmlDoc::Utf16BeFile}};
    // A mark outranks both the requested encoding and a declaration. Its flag is added to the
    // others and no flag is cleared here, so a flags word used for a second file still holds the
    // bits of the first.
    for (const Mark& mark : marks) {
        if (bytes.startsWith(mark.bytes)) {
            bytes.remove(0, mark.bytes.size());
            *m_flags |= mark.flag;
            log(QStringLiteral("bom"));
            const bool wide = mark.flag != XmlDoc::Utf8BomFile;
            removeNulls(bytes, wide);
            // Just a log entry; the swapping itself is done by the UTF-16BE codec during
            // conversion.
            if (mark.flag == XmlDoc::Utf16BeFile)
                log(QStringLiteral("endian_swap"));
            return QLatin1String(mark.encoding);
        }
    }
    QString encoding = requested.isEmpty() ? declaredEncoding(bytes.left(headSize)) : requested;
    // A declaration readable as 8-bit text cannot name a 16- or 32-bit encoding.
    if (!encoding.isEmpty() && isWide(codecFor(encoding)))
        encoding.clear();
    removeNulls(bytes, false);
    if (encoding.isEmpty()) {
        log(QStringLiteral("utf8_detection"));
        // Plain ASCII and an empty file count as valid UTF-8. The GBK bytes C4 E3 do not, since C4
        // needs a continuation byte after it and E3 is none.
        encoding = isValidUtf8(bytes) ? QStringLiteral("UTF-8") : QStringLiteral("GBK");
    }
    return encoding;
}

void XmlTextFile::removeNulls(QByteArray& bytes, bool wide)
{
    int removed = 0;
    if (wide) {
        // An odd last byte is no whole unit, and dropping it keeps the access to at + 1 in range.
        if (bytes.size() % 2)
            bytes.chop(1);
        QByteArray kept;
        kept.reserve(bytes.size());
        for (int at = 0; at < bytes.size(); at += 2) {
            // Only a unit with both bytes zero goes. A single zero byte is half of a character:
            // "A" is 41 00 in UTF-16LE.
            if (bytes.at(at) == '\0' && bytes.at(at + 1) == '\0')
                ++removed;
            else
                kept.append(bytes.constData() + at, 2);
        }
        bytes = kept;
    } else {
        removed = bytes.count('\0');
        bytes.replace(QByteArray(1, '\0'), QByteArray());
    }
    // The count is in 16-bit units for wide text and in bytes otherwise.
    if (removed)
        log(QStringLiteral("nulls_removed"), {QStringLiteral("count"), QString::number(removed)});
}

// A text that ends inside a multi-byte character loses that last part
// character; the read length says how many bytes made whole characters.
QString XmlTextFile::convert(const QByteArray& bytes, const QString& encoding)
{
    QTextCodec* codec = codecFor(encoding);
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    log(QStringLiteral("read"), {QStringLiteral("encoding"), encoding, QStringLiteral("length"),
                                 QString::number(bytes.size() - state.remainingChars)});
    log(QStringLiteral("converted_to"),
        {QStringLiteral("encoding"), QStringLiteral("UTF-16"), QStringLiteral("length"), QString::number(text.size())});
    return text;
}

bool XmlTextFile::write(const QString& path, const QString& text, const QString& encoding)
{
    QByteArray bytes;
    QString target = encoding;
    // The mark flags override the encoding argument. This chain and the one that picks the mark
    // below must test the flags in the same order, or mark and codec could disagree when several
    // are set.
    if (*m_flags & XmlDoc::Utf16LeFile)
        target = QStringLiteral("UTF-16LE");
    else if (*m_flags & XmlDoc::Utf16BeFile)
        target = QStringLiteral("UTF-16BE");
    else if (*m_flags & XmlDoc::Utf8BomFile)
        target = QStringLiteral("UTF-8");
    QTextCodec* codec = codecFor(target);
    if (*m_flags & XmlDoc::Utf16LeFile)
        bytes = QByteArray("\xFF\xFE");
    else if (*m_flags & XmlDoc::Utf16BeFile)
        bytes = QByteArray("\xFE\xFF");
    else if (*m_flags & XmlDoc::Utf8BomFile)
        bytes = QByteArray("\xEF\xBB\xBF");
    if (!bytes.isEmpty())
        log(QStringLiteral("bom"));
    // IgnoreHeader keeps the codec from writing a mark of its own behind the one already in bytes.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    bytes += codec->fromUnicode(text.constData(), text.size(), &state);
    log(QStringLiteral("converted_from"),
        {QStringLiteral("encoding"), QStringLiteral("UTF-16"), QStringLiteral("length"), QString::number(text.size())});
    // Characters the target encoding lacks are logged but do not stop the write; the file then
    // holds the codec's replacements.
    if (state.invalidChars)
        log(QStringLiteral("conversion_loss"));
    std::string error;
    if (!kelto::win::writeFileAtomically(path.toStdString(), bytes.toStdString(), &error)) {
        fileError(QString::fromStdString(error), 0);
        return false;
    }
    // Logs the name of the codec really used, which differs from the requested one after a
    // fallback, and a length in bytes that includes the mark.
    log(QStringLiteral("write"), {QStringLiteral("encoding"), QString::fromLatin1(codec->name()),
                                  QStringLiteral("length"), QString::number(bytes.size())});
    return true;
}

void XmlTextFile::log(const QString& name, const QStringList& attributes)
{
    if (m_result)
        XmlDoc::LogResult(*m_result, name, attributes);
}

// Keeps the first line of the message, at most 100 characters, so that one failure does not fill
// the log.
void XmlTextFile::fileError(const QString& message, int code)
{
    log(QStringLiteral("file_error"),
        {QStringLiteral("msg"), message.section('\n', 0, 0).left(100), QStringLiteral("n"), QString::number(code)});
}
