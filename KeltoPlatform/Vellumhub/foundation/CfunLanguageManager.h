#pragma once
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

class QJsonArray;
class QJsonObject;
class QTranslator;

// The language of the client's user interface. It reads
// "<program folder>/../setting/LanguageSetting.json", installs the Qt
// translation of the current language from
// "<program folder>/Skins/Vellumhub/Langue/Vellumhub-<tag>.qm", offers the
// languages whose translation exists, switches on request and saves the
// choice. It also keeps the "&locale=" suffix of server URLs and the path of
// the current language's agreement text, two folders above the program
// folder in "corp". The program folder is the session's (`SessionStore`).
//
// One manager serves the process (`instance`); tests may run their own.
// Used on the GUI thread only.
class CfunLanguageManager : public QObject {
    Q_OBJECT
public:
    static CfunLanguageManager* instance();

    CfunLanguageManager();
    ~CfunLanguageManager() override;

    // Reads the setting and installs the current language; a broken setting
    // is reported to the user and leaves everything as it was.
    void init();
    // Installs an offered language and saves it as the current one. False,
    // with the language in use kept, when the tag is not offered or its
    // translation is missing or does not load (the user is told which).
    bool switchLanguage(const QString& tag);

    QString curLanguage() const;
    // "&locale=" and the current tag, percent-encoded, for server URLs.
    QString localeSuffix() const;
    QString agreementPath() const;
    // Tag -> the name shown in the login dialog's language box.
    QMap<QString, QString> languages() const;

    bool loadSetting();
    // Loads the tag's translation and only then puts it in place of the one
    // installed; on any failure the installed translation stays and the
    // user gets the failure's message.
    bool installLanguage(const QString& tag);
    void updateAgreementPath(const QString& tag);
    void updateLocaleSuffix(const QString& tag);
    // Writes the tag's index as "CurLanguage" into the setting file, atomically.
    void saveCurLanguage(const QString& tag);

    QString settingFilePath() const;
    QString translationFilePath(const QString& tag) const;

private:
    // The setting's object, its "Language" entries and its valid current index.
    bool readSetting(QJsonObject& setting, QJsonArray& entries, int& current) const;
    void showConfigError(const QString& text) const;

    QString m_curLanguage;
    QString m_localeSuffix;
    QString m_agreementPath;
    QMap<QString, QString> m_languages;
    std::unique_ptr<QTranslator> m_translator;
};
