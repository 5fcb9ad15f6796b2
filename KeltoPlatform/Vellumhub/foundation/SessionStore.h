#pragma once
#include "foundation/AttrMapItem.h"
#include "foundation/FileRelationRule.h"
#include "foundation/JsonRes.h"
#include "foundation/TenatInfo.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

// The client's one holder of everything that outlives a dialog: program
// folder, connected CAD program, server address, user and tokens, tenant and
// the tenant's configuration. Created on first use, never destroyed; used on
// the GUI thread only. The static functions are the session helpers every
// part of the client shares (logging, style sheets, Base64, UUIDs, paths,
// file facts, dates).
class SessionStore {
public:
    static SessionStore* instance();

    SessionStore(const SessionStore&) = delete;
    SessionStore& operator=(const SessionStore&) = delete;

    // Login part.
    QString getAppDir() const;
    // The program folder is the application's directory; tests and tools that
    // run from a staged or temporary tree point it elsewhere.
    void setAppDir(const QString& dir);
    void setServerUrl(const QString& url);
    QString getServerUrl() const;
    void setWbat(const QString& wbat);
    QString getWbat() const;
    void setAccessToken(const QString& token);
    QString getAccessToken() const;
    void setUserId(const QString& userId);
    QString getUserId() const;
    void setUserName(const QString& userName);
    QString getUserName() const;
    void setPassword(const QString& password);
    QString getPassword() const;
    void setTenant(const TenatInfo& tenant);
    TenatInfo getTenant() const;
    // Also derives the interface type: "UG" for a CAD type "UG" in any case,
    // "3" for everything else.
    void setCadType(const QString& cadType);
    QString getCadType() const;
    QString getInterfaceType() const;
    void setScreenSize(int width, int height);
    void getScreenSize(int& width, int& height) const;

    // Tenant configuration.
    void setEbomAttrMap(const AttrMap& map);
    void setMatAttrMap(const AttrMap& map);
    void setDocAttrMap(const AttrMap& map);
    AttrMap& getEbomAttrMap();
    AttrMap& getMatAttrMap();
    AttrMap& getDocAttrMap();
    void setFileRelations(const QVector<FileRelationRule>& rules);
    QVector<FileRelationRule>& getFileRelations();
    // Holds credentials ("spwd", "dkey"): never log it.
    void setFileServerConfig(const QMap<QString, QString>& config);
    QMap<QString, QString>& getFileServerConfig();
    void setSysConfig(const QMap<QString, QString>& config);
    QMap<QString, QString>& getSysConfig();
    bool getSysConfigValue(const QString& key, QString& value) const;
    void setFuncPermissions(const QMap<QString, QStringList>& permissions);
    bool hasServicePermission(const QString& serviceCode) const;
    bool hasFuncPermission(const QString& serviceCode, const QString& funcCode) const;
    // Forgets the tenant configuration; the login part and the field
    // definitions stay until the next login overwrites them.
    void clearSession();

    // Field definitions of the server's views.
    bool setMatList(const QVector<JsonRes>& fields, const QMap<QString, QString>& condition);
    void clearMatList();
    QVector<JsonRes> getMatListFields() const;
    QMap<QString, QString> getMatListCondition() const;
    bool setDocList(const QVector<JsonRes>& fields, const QMap<QString, QString>& condition);
    void clearDocList();
    QVector<JsonRes> getDocListFields() const;
    QMap<QString, QString> getDocListCondition() const;
    bool setEbomSubmitFields(const QVector<JsonRes>& fields);
    void clearEbomSubmitFields();
    QVector<JsonRes> getEbomSubmitFields() const;
    bool setDocSubmitFields(const QVector<JsonRes>& fields);
    void clearDocSubmitFields();
    QVector<JsonRes> getDocSubmitFields() const;
    bool setMatForm(const QMap<QString, QVector<JsonRes>>& groups, const QStringList& groupKeys);
    bool getMatForm(QMap<QString, QVector<JsonRes>>& groups, QStringList& groupKeys) const;
    bool setMatFormColumns(int columns);
    int getMatFormColumns() const;
    void clearMatForm();
    bool setDocForm(const QMap<QString, QVector<JsonRes>>& groups, const QStringList& groupKeys);
    bool getDocForm(QMap<QString, QVector<JsonRes>>& groups, QStringList& groupKeys) const;
    bool setDocFormColumns(int columns);
    int getDocFormColumns() const;
    void clearDocForm();

    // Session helpers.

    // The program folder of the one instance.
    static QString appDir();
    // Starts logging into the "Log" folder beside the program after deleting
    // its files older than three calendar days. Without that folder nothing
    // is logged and false is returned.
    static bool initLog();
    // Ends logging when initLog started it.
    static void shutdownLog();
    // Sets the style sheet at `path` on the widget, with every "url(" pointed
    // into the program folder. A file that does not open leaves the widget as
    // it was and writes a debug message.
    static void loadQss(QWidget* widget, const QString& path);
    static QString encodeBase64(const QString& text);
    // The empty text when `text` is not valid Base64.
    static QString decodeBase64(const QString& text);
    // 32 lower-case hexadecimal digits.
    static QString newUuid();
    // Path helpers; "\" and "/" both separate folders.
    static QString getFileDir(const QString& path);
    static QString getFileName(const QString& path);
    static QString getFileSuffix(const QString& path);
    static QString getFileBaseName(const QString& path);
    // Size (formatFileSize), modification time ("yyyy-MM-dd hh:mm:ss") and
    // MD5 of a file. A missing file empties the three outputs and gives false.
    static bool getFileInfo(const QString& path, QString& size, QString& modified, QString& md5);
    static QString formatFileSize(qint64 bytes);
    // Lower-case hexadecimal MD5 of the content; empty when it does not open.
    static QString fileMd5Hex(const QString& path);
    // Reads the whole file (UTF-8, or what a byte-order mark names). On
    // failure `content` is left as it was and false is returned.
    static bool readGbkTextFile(const QString& path, QString& content);
    // A server date-time value shown in Qt's default text form, read with a
    // field format "<date format> <time format>"; empty for an empty or
    // unreadable value.
    static QString convertDateTimeText(const QString& format, const QString& value);

private:
    SessionStore();

    QString m_appDir;
    QString m_interfaceType;
    QString m_cadType;
    QString m_serverUrl;
    QString m_wbat;
    QString m_accessToken;
    QString m_userId;
    QString m_userName;
    QString m_password;
    TenatInfo m_tenant;
    AttrMap m_ebomAttrMap;
    AttrMap m_matAttrMap;
    AttrMap m_docAttrMap;
    QVector<FileRelationRule> m_fileRelations;
    QMap<QString, QString> m_fileServerConfig;
    QMap<QString, QString> m_sysConfig;
    int m_screenWidth = 1920;
    int m_screenHeight = 1080;
    QMap<QString, QStringList> m_funcPermissions;
    // The columns of a list view with the view condition that goes with them.
    struct ListView {
        QVector<JsonRes> fields;
        QMap<QString, QString> condition;
        bool set(const QVector<JsonRes>& newFields, const QMap<QString, QString>& newCondition);
        void clear();
    };
    // An edit form: group caption -> fields, captions in display order, columns.
    struct EditForm {
        QMap<QString, QVector<JsonRes>> groups;
        QStringList groupKeys;
        int columns = 0;
        bool set(const QMap<QString, QVector<JsonRes>>& newGroups, const QStringList& newKeys);
        bool get(QMap<QString, QVector<JsonRes>>& outGroups, QStringList& outKeys) const;
        void clear();
    };

    ListView m_matList;
    QVector<JsonRes> m_ebomSubmitFields;
    ListView m_docList;
    QVector<JsonRes> m_docSubmitFields;
    EditForm m_matForm;
    EditForm m_docForm;
};
