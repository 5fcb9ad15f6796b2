#pragma once
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <rapidjson/document.h>

// The client's JSON conversion frame. An object holds the last parsed JSON
// document (RapidJSON DOM, UTF-8) and offers the readers that take values out
// of it, all turning JSON values into text by one rule (`valueToText`).
// Reading never changes the document, so one parsed reply can be read by any
// number of readers. Bodies the client writes are built with Qt's JSON classes,
// always compact.
class CJsonParse : public QObject {
    Q_OBJECT
public:
    using JsonValue = rapidjson::Value;
    using TextMap = QMap<QString, QString>;

    explicit CJsonParse(QObject* parent = nullptr);
    ~CJsonParse() override;

    // Parses the UTF-8 form of `text` into the document. False, with the
    // previous document kept, when the text is not exactly one JSON value.
    bool parseText(const QString& text);
    // Why the last parse failed, with the offset where reading stopped.
    QString lastParseError() const;

    // String: the string; true/false: "true"/"false"; an integer in the 32-bit
    // range or any other integer: its decimal digits; a number with a fraction
    // or exponent: fixed notation with two decimals; null, array, object: "".
    static QString valueToText(const JsonValue& value);
    // The string of a JSON string, empty text for any other value.
    static QString stringValue(const JsonValue& value);
    // Adds every member of an object that is not an array, as text, to `map`.
    static bool objectToMap(const JsonValue& value, TextMap& map);
    // Parses `text` and adds the members of its top object to `map`.
    bool parseJsonToMap(const QString& text, TextMap& map);

    // Walks `path` from the root: the first element names a member of the root,
    // each further element names a member or, on an array, a decimal index.
    // `value` receives the value reached; true when it has member `memberName`.
    bool valueAtPath(const JsonValue*& value, const QStringList& path, const QString& memberName) const;
    // Walks `path` by member names, an array on the way standing for its first
    // element, and adds the key-to-text map of the object reached.
    bool mapAtPath(const QStringList& path, TextMap& map) const;
    // The same walk; the text of member `memberName` of the object reached.
    bool textAtPath(const QStringList& path, const QString& memberName, QString& text) const;

    // {"BKOCKS": [{"title": ..., "detail": ...}, ...]}, compact: the block list
    // that the AutoCAD plug-in reads (the key is spelled that way on the pipe).
    static bool buildBlockListJson(QString& text, const QVector<QPair<QString, QString>>& pairs);

protected:
    const rapidjson::Document& document() const { return m_document; }
    // The member `name` of `value`, or null when `value` is no object or lacks it.
    static const JsonValue* findMember(const JsonValue& value, const QString& name);
    static const JsonValue* findMember(const JsonValue& value, const char* name);
    // The walk of `mapAtPath`: the value reached, or null when the walk fails.
    const JsonValue* walkPath(const QStringList& path) const;

private:
    rapidjson::Document m_document;
    rapidjson::ParseResult m_lastParse;
};
