/*
 * Reads the two values of the set-tenant request and lets each through only if it has the expected
 * form. A failed check empties that value alone and is logged, so read() has no error result for
 * its caller to handle.
 */
#include "shell/TenantChoiceSettings.h"

#include "foundation/SessionStore.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <glog/logging.h>

namespace {

// The value of `key` when it matches `pattern`; empty, with a warning, when
// it is missing or does not.
QString checkedValue(const QSettings& settings, const QString& key, const QRegularExpression& pattern)
{
    // Trimmed first, so that blanks around a value do not fail the anchored pattern. The log names
    // the key but not the rejected value.
    const QString value = settings.value(key).toString().trimmed();
    if (pattern.match(value).hasMatch())
        return value;
    LOG(WARNING) << "The setting " << key.toStdString() << " in " << TenantChoiceSettings::settingsPath().toStdString()
                 << (settings.contains(key) ? " is malformed" : " is missing") << "; it is sent empty";
    return QString();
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
    // Only a warning: QSettings treats an absent file as empty, so both values then come back
    // empty with a warning each.
    if (!QFileInfo(settingsPath()).isFile())
        LOG(WARNING) << "The set-tenant settings " << settingsPath().toStdString() << " do not exist";
    const QSettings file(settingsPath(), QSettings::IniFormat);
    TenantChoiceSettings settings;
    settings.phone = checkedValue(file, QStringLiteral("SetTenant/Phone"), phonePattern);
    settings.vcode = checkedValue(file, QStringLiteral("SetTenant/VCode"), vcodePattern);
    return settings;
}
