#include "shell/TenantChoiceSettings.h"

#include "foundation/SessionStore.h"

#include <QRegularExpression>
#include <QSettings>

#include <glog/logging.h>

namespace {

// The value of `key` when it matches `pattern`, else `fallback`.
QString checkedValue(const QSettings& settings, const QString& key, const QRegularExpression& pattern,
                     const QString& fallback)
{
    if (!settings.contains(key))
        return fallback;
    const QString value = settings.value(key).toString().trimmed();
    if (pattern.match(value).hasMatch())
        return value;
    LOG(WARNING) << "The setting " << key.toStdString() << " in " << TenantChoiceSettings::settingsPath().toStdString()
                 << " is malformed; its default is used";
    return fallback;
}

} // namespace

QString TenantChoiceSettings::settingsPath()
{
    return SessionStore::appDir() + QStringLiteral("/../setting/TenantChoice.ini");
}

TenantChoiceSettings TenantChoiceSettings::read()
{
    static const QRegularExpression phonePattern(QStringLiteral("^\\+?[0-9]{3,20}$"));
    static const QRegularExpression vcodePattern(QStringLiteral("^[0-9]{6}$"));
    const QSettings file(settingsPath(), QSettings::IniFormat);
    TenantChoiceSettings settings;
    settings.phone = checkedValue(file, QStringLiteral("SetTenant/Phone"), phonePattern, settings.phone);
    settings.vcode = checkedValue(file, QStringLiteral("SetTenant/VCode"), vcodePattern, settings.vcode);
    return settings;
}
