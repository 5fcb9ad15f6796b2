#include "serverapi/CJsonParse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <rapidjson/error/en.h>

#include <limits>

namespace {

QString textOf(const rapidjson::Value& string)
{
    return QString::fromUtf8(string.GetString(), static_cast<int>(string.GetStringLength()));
}

// The first element standing for an array, as the path readers read arrays.
const rapidjson::Value* firstElementOf(const rapidjson::Value* value)
{
    if (!value->IsArray())
        return value;
    return value->Empty() ? nullptr : &(*value)[0];
}

} // namespace

CJsonParse::CJsonParse(QObject* parent)
    : QObject(parent)
{
}

CJsonParse::~CJsonParse() = default;

bool CJsonParse::parseText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    rapidjson::Document parsed;
    parsed.Parse(utf8.constData(), static_cast<size_t>(utf8.size()));
    m_lastParse = parsed;
    if (parsed.HasParseError())
        return false;
    m_document.Swap(parsed);
    return true;
}

QString CJsonParse::lastParseError() const
{
    if (!m_lastParse.IsError())
        return {};
    return QStringLiteral("%1 (offset %2)")
        .arg(QString::fromUtf8(rapidjson::GetParseError_En(m_lastParse.Code())))
        .arg(m_lastParse.Offset());
}

QString CJsonParse::valueToText(const JsonValue& value)
{
    switch (value.GetType()) {
    case rapidjson::kStringType:
        return textOf(value);
    case rapidjson::kTrueType:
        return QStringLiteral("true");
    case rapidjson::kFalseType:
        return QStringLiteral("false");
    case rapidjson::kNumberType:
        if (value.IsInt64())
            return QString::number(value.GetInt64());
        // Beyond the signed 64-bit range the digits are those of the unsigned
        // value; a wrapped negative number would name a different value.
        if (value.IsUint64())
            return QString::number(value.GetUint64());
        return QString::number(value.GetDouble(), 'f', 2);
    default:
        return {};
    }
}

QString CJsonParse::stringValue(const JsonValue& value)
{
    return value.IsString() ? textOf(value) : QString();
}

bool CJsonParse::objectToMap(const JsonValue& value, TextMap& map)
{
    if (!value.IsObject())
        return false;
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
        if (!member->value.IsArray())
            map.insert(textOf(member->name), valueToText(member->value));
    }
    return true;
}

bool CJsonParse::parseJsonToMap(const QString& text, TextMap& map)
{
    if (text.isEmpty() || !parseText(text))
        return false;
    objectToMap(m_document, map);
    return true;
}

const CJsonParse::JsonValue* CJsonParse::findMember(const JsonValue& value, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    if (!value.IsObject())
        return nullptr;
    const auto member = value.FindMember(rapidjson::Value(rapidjson::StringRef(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()))));
    return member == value.MemberEnd() ? nullptr : &member->value;
}

const CJsonParse::JsonValue* CJsonParse::findMember(const JsonValue& value, const char* name)
{
    if (!value.IsObject())
        return nullptr;
    const auto member = value.FindMember(name);
    return member == value.MemberEnd() ? nullptr : &member->value;
}

const CJsonParse::JsonValue* CJsonParse::walkPath(const QStringList& path) const
{
    if (path.isEmpty())
        return nullptr;
    const JsonValue* current = &m_document;
    for (const QString& name : path) {
        current = firstElementOf(current);
        if (!current)
            return nullptr;
        current = findMember(*current, name);
        if (!current)
            return nullptr;
    }
    return current;
}

bool CJsonParse::valueAtPath(const JsonValue*& value, const QStringList& path, const QString& memberName) const
{
    static const JsonValue nullValue;
    if (path.isEmpty())
        return false;
    const JsonValue* current = findMember(m_document, path.first());
    if (!current)
        current = &nullValue;
    for (int i = 1; i < path.size(); ++i) {
        if (current->IsArray()) {
            bool isNumber = false;
            const uint index = path.at(i).toUInt(&isNumber);
            if (!isNumber || index >= current->Size())
                return false;
            current = &(*current)[index];
        } else if (const JsonValue* member = findMember(*current, path.at(i))) {
            current = member;
        }
    }
    value = current;
    return findMember(*current, memberName) != nullptr;
}

bool CJsonParse::mapAtPath(const QStringList& path, TextMap& map) const
{
    const JsonValue* reached = walkPath(path);
    if (reached)
        reached = firstElementOf(reached);
    return reached && objectToMap(*reached, map);
}

bool CJsonParse::textAtPath(const QStringList& path, const QString& memberName, QString& text) const
{
    const JsonValue* reached = walkPath(path);
    const JsonValue* member = reached ? findMember(*reached, memberName) : nullptr;
    if (!member)
        return false;
    text = valueToText(*member);
    return true;
}

bool CJsonParse::buildBlockListJson(QString& text, const QVector<QPair<QString, QString>>& pairs)
{
    QJsonArray blocks;
    for (const auto& pair : pairs)
        blocks.append(QJsonObject{{QStringLiteral("title"), pair.first}, {QStringLiteral("detail"), pair.second}});
    const QJsonObject list{{QStringLiteral("BKOCKS"), blocks}};
    text = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    return true;
}
