/*
 * Splits the setting at "(" and each half at ";", adding to extensions and typeFlags together so
 * that one index serves both lists.
 */
#include "shell/FileRelationSetting.h"

#include <QStringList>

namespace {

const QString kModeWithoutMark = QStringLiteral("3");

} // namespace

std::optional<FileRelationRule> FileRelationSetting::parse(const QString& value)
{
    const QStringList halves = value.split(QLatin1Char('('));
    if (halves.size() != 2)
        return std::nullopt;
    FileRelationRule rule;
    for (const QString& part : halves.at(0).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        rule.nameParts.append(part);
    for (const QString& item : halves.at(1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList fields = item.split(QLatin1Char('['));
        if (fields.size() > 2)
            continue;
        const QString mode = fields.size() == 2 ? fields.at(1) : kModeWithoutMark;
        rule.extensions.append(fields.at(0));
        // For "pdf[0]" the mode is "0]", bracket included, so testing how it starts gives true
        // where comparing with "0" would fail.
        rule.typeFlags.append(mode.startsWith(QLatin1Char('0')));
    }
    return rule;
}
