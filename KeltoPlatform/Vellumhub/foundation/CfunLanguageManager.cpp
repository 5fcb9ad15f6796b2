/*
 * Keeps the interface language in step with a JSON setting file and the translation files on disk.
 * At start, init reads the setting, installs the current translation and derives the agreement
 * path. A later switch installs first and updates the tag, URL suffix, agreement path and file
 * only after that succeeded. Loading and saving both go through readSetting, so they accept the
 * same files. All paths start from the session's program folder, which must therefore be set
 * before init.
 */
#include "foundation/CfunLanguageManager.h"

#include "foundation/SessionStore.h"
#include "platform/win/PathResolver.h"
#include "widgets/DlgMessageBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTranslator>
#include <QUrl>

#include <glog/logging.h>

namespace {

const QString curLanguageKey = QStringLiteral("CurLanguage");
const QString languageKey = QStringLiteral("Language");
const QString tagKey = QStringLiteral("Tag");

// The getter returns a copy, so the replacement leaves the session's value alone. Forward slashes
// are needed because cutLastComponent looks for no other separator.
QString programFolder()
{
    return SessionStore::instance()->getAppDir().replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The files below the program folder keep fixed names that installations
// spell in varying case.
QString resolved(const QString& path)
{
    return QString::fromStdString(kelto::win::resolvePathIgnoringCase(path.toStdString()));
}

// A path without a slash comes back whole, so repeated cuts stop there: "C:/App/client/bin" gives
// "C:/App/client", then "C:/App", then "C:".
QString cutLastComponent(const QString& path)
{
    const int separator = path.lastIndexOf(QLatin1Char('/'));
    return separator < 0 ? path : path.left(separator);
}

} // namespace

CfunLanguageManager* CfunLanguageManager::instance()
{
    static CfunLanguageManager* const manager = new CfunLanguageManager;
    return manager;
}

CfunLanguageManager::CfunLanguageManager() = default;

CfunLanguageManager::~CfunLanguageManager() = default;

QString CfunLanguageManager::settingFilePath() const
{
    return resolved(programFolder() + QStringLiteral("/../setting/LanguageSetting.json"));
}

QString CfunLanguageManager::translationFilePath(const QString& tag) const
{
    return resolved(programFolder() + QStringLiteral("/Skins/Vellumhub/Langue/Vellumhub-") + tag + QStringLiteral(".qm"));
}

void CfunLanguageManager::init()
{
    if (!loadSetting()) {
        showConfigError(tr("Parse Language Setting File Error!"));
        return;
    }
    installLanguage(m_curLanguage);
    updateAgreementPath(m_curLanguage);
}

// The output arguments may be partly filled when this returns false, so callers use them only
// after true. A document that is no object yields an empty one and fails at the missing index.
bool CfunLanguageManager::readSetting(QJsonObject& setting, QJsonArray& entries, int& current) const
{
    QFile file(settingFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QByteArray content = file.readAll();
    // Dropping a leading UTF-8 byte order mark makes the parser start at the JSON text itself, and
    // logged error offsets count from there.
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError) {
        LOG(WARNING) << "Language setting " << file.fileName().toStdString() << ": "
                     << error.errorString().toStdString() << " at offset " << error.offset;
        return false;
    }
    setting = document.object();
    const QJsonValue curLanguage = setting.value(curLanguageKey);
    if (curLanguage.isUndefined() || curLanguage.isNull())
        return false;
    // A value that is no whole number reads as 0 and so selects the first entry; with an empty
    // list even 0 fails the range check below.
    current = curLanguage.toInt();
    entries = setting.value(languageKey).toArray();
    // A negative index names no language at all; it is as broken as one past the end.
    return current >= 0 && current < entries.size();
}

// The offered languages are collected in a local map and replace m_languages only at the end, so a
// failed read keeps the former list. Should two entries share a tag, the later ShowText wins.
bool CfunLanguageManager::loadSetting()
{
    QJsonObject setting;
    QJsonArray entries;
    int current = 0;
    if (!readSetting(setting, entries, current))
        return false;
    QMap<QString, QString> offered;
    for (int position = 0; position < entries.size(); ++position) {
        const QJsonObject entry = entries.at(position).toObject();
        const QString tag = entry.value(tagKey).toString();
        // Entries without a translation file are skipped but still count as positions, because
        // CurLanguage indexes the whole list. If the current entry is skipped, m_curLanguage keeps
        // its former value and the result is still true.
        if (!QFileInfo(translationFilePath(tag)).isFile())
            continue;
        offered.insert(tag, entry.value(QStringLiteral("ShowText")).toString());
        if (position == current) {
            m_curLanguage = tag;
            updateLocaleSuffix(tag);
        }
    }
    m_languages = offered;
    return true;
}

bool CfunLanguageManager::installLanguage(const QString& tag)
{
    const QString path = translationFilePath(tag);
    if (!QFileInfo(path).isFile()) {
        showConfigError(tr("Language File Not Exist!"));
        return false;
    }
    // Until the final move the new translator belongs to this local pointer, so each early return
    // deletes it and m_translator stays as it was.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(path)) {
        // A damaged file cannot be installed: the user hears so, as for any translator that fails.
        LOG(WARNING) << "Translation does not load: " << path.toStdString();
        showConfigError(tr("Install Translator Fail!"));
        return false;
    }
    // Qt reports a translation without entries as not installed although it
    // takes it: such a translation is the source texts, as the English one is.
    if (!QCoreApplication::installTranslator(translator.get()) && !translator->isEmpty()) {
        QCoreApplication::removeTranslator(translator.get());
        showConfigError(tr("Install Translator Fail!"));
        return false;
    }
    // The old translator leaves only after the new one is in, so a failure above never strips the
    // interface of its translation.
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator = std::move(translator);
    return true;
}

bool CfunLanguageManager::switchLanguage(const QString& tag)
{
    // The order of the two tests matters: a tag that is not offered is refused silently, before
    // installLanguage could show a message.
    if (!m_languages.contains(tag) || !installLanguage(tag))
        return false;
    m_curLanguage = tag;
    updateLocaleSuffix(tag);
    updateAgreementPath(tag);
    // A failed save is only logged; the switch still counts as done for this run.
    saveCurLanguage(tag);
    return true;
}

void CfunLanguageManager::updateLocaleSuffix(const QString& tag)
{
    m_localeSuffix = QStringLiteral("&locale=") + QString::fromLatin1(QUrl::toPercentEncoding(tag));
}

void CfunLanguageManager::updateAgreementPath(const QString& tag)
{
    // Two cuts turn "C:/App/client/bin" into "C:/App", so the agreement is looked for in
    // "C:/App/corp".
    const QString corpParent = cutLastComponent(cutLastComponent(programFolder()));
    m_agreementPath = resolved(corpParent + QStringLiteral("/corp/Licence_Draxel-") + tag + QStringLiteral(".txt"));
}

// The file is read again rather than rebuilt from memory, so keys this class does not use survive
// the rewrite. With an unreadable setting nothing is written.
void CfunLanguageManager::saveCurLanguage(const QString& tag)
{
    QJsonObject setting;
    QJsonArray entries;
    int current = 0;
    if (!readSetting(setting, entries, current))
        return;
    for (int position = 0; position < entries.size(); ++position) {
        if (entries.at(position).toObject().value(tagKey).toString() == tag) {
            // The first entry with the tag supplies the index; if none matches, the stored index
            // stays.
            setting.insert(curLanguageKey, position);
            break;
        }
    }
    // QSaveFile writes to a temporary file and replaces the real one at commit, so a failed write
    // leaves the old setting intact.
    QSaveFile file(settingFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)
        || file.write(QJsonDocument(setting).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
        LOG(WARNING) << "Language setting not saved: " << file.fileName().toStdString() << ": "
                     << file.errorString().toStdString();
    }
}

QString CfunLanguageManager::curLanguage() const
{
    return m_curLanguage;
}

QString CfunLanguageManager::localeSuffix() const
{
    return m_localeSuffix;
}

QString CfunLanguageManager::agreementPath() const
{
    return m_agreementPath;
}

QMap<QString, QString> CfunLanguageManager::languages() const
{
    return m_languages;
}

void CfunLanguageManager::showConfigError(const QString& text) const
{
    LOG(WARNING) << text.toStdString();
    DlgMessageBox::information(tr("confing Error"), text);
}
