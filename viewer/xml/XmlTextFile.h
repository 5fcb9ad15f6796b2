#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class QTextCodec;

// Reads and writes the text files of XmlDoc in any of the usual encodings:
// byte-order marks, an XML declaration or an HTML meta charset name the
// encoding; an undeclared 8-bit file is UTF-8 when it is valid UTF-8 and GBK
// otherwise, since such files come from Chinese Windows systems. Every step
// is logged in the caller's result log.
class XmlTextFile {
public:
    XmlTextFile(QString* result, std::uint32_t* flags) : m_result(result), m_flags(flags) {}

    bool read(const QString& path, QString& text, const QString& encoding);
    bool write(const QString& path, const QString& text, const QString& encoding);

    // The codec for an encoding name, compared without case; an empty or
    // unknown name is the local 8-bit code page (UTF-8).
    static QTextCodec* codecFor(const QString& encoding);
    // The encoding a document names for itself in its first bytes, if any.
    static QString declaredEncoding(const QByteArray& head);

private:
    QString encodingOf(QByteArray& bytes, const QString& requested);
    void removeNulls(QByteArray& bytes, bool wide);
    QString convert(const QByteArray& bytes, const QString& encoding);
    void log(const QString& name, const QStringList& attributes = {});
    void fileError(const QString& message, int code);

    QString* m_result;
    std::uint32_t* m_flags;
};
