/*
 * Holds the values shared across a session in one object made on first use, next to helpers for
 * files and text. Setters store copies and most getters return copies, but those of the attribute
 * maps, file relations and configuration maps return references into the store. The Mat and Doc
 * metadata pass through the same two small types, ListView and EditForm, so both kinds behave
 * alike. Most helpers for paths, sizes, digests and dates touch no session value; style sheets and
 * the log depend on the application folder, which has to be right before they are used.
 */
#include "foundation/SessionStore.h"

#include "foundation/AppLogging.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QUuid>
#include <QWidget>

#include <algorithm>

namespace {

// Files are hashed in pieces of this size, so a large one is never held in memory whole.
constexpr qint64 kMd5ChunkBytes = 10240;

// Both separators count, since paths may mix them; the result is -1 when neither occurs.
int lastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

// Opens a text file for reading, or writes the debug message the skin and
// agreement readers share.
bool openForReading(QFile& file)
{
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;
    qDebug().noquote() << "qss  Stytle file open fail -- qsAbsolutePath " + file.fileName();
    return false;
}

QString readWholeText(QFile& file)
{
    QTextStream stream(&file);
    return stream.readAll();
}

// The leading "hh:mm:ss" of a server time text, without fractions or zone.
QString clockDigits(const QString& time)
{
    // The scan stops at the first character that is neither digit nor colon, so "08:09:10.123Z"
    // and "08:09:10+08:00" both give "08:09:10".
    int end = 0;
    while (end < time.size() && (time.at(end).isDigit() || time.at(end) == QLatin1Char(':')))
        ++end;
    return time.left(end);
}

} // namespace

SessionStore* SessionStore::instance()
{
    static SessionStore* store = new SessionStore;
    return store;
}

// Qt can name the application folder only while an application object exists. If the store is
// first used before that, the folder is empty until setAppDir is called.
SessionStore::SessionStore()
    : m_appDir(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString())
{
}

QString SessionStore::getAppDir() const { return m_appDir; }
void SessionStore::setAppDir(const QString& dir) { m_appDir = dir; }
void SessionStore::setServerUrl(const QString& url) { m_serverUrl = url; }
QString SessionStore::getServerUrl() const { return m_serverUrl; }
void SessionStore::setWbat(const QString& wbat) { m_wbat = wbat; }
QString SessionStore::getWbat() const { return m_wbat; }
void SessionStore::setAccessToken(const QString& token) { m_accessToken = token; }
QString SessionStore::getAccessToken() const { return m_accessToken; }
void SessionStore::setUserId(const QString& userId) { m_userId = userId; }
QString SessionStore::getUserId() const { return m_userId; }
void SessionStore::setUserName(const QString& userName) { m_userName = userName; }
QString SessionStore::getUserName() const { return m_userName; }
void SessionStore::setPassword(const QString& password) { m_password = password; }
QString SessionStore::getPassword() const { return m_password; }
void SessionStore::setTenant(const TenatInfo& tenant) { m_tenant = tenant; }
TenatInfo SessionStore::getTenant() const { return m_tenant; }

// The interface type is derived here and nowhere else, so the two values stay in step. "ug" in any
// case gives "UG", and everything else, an empty type included, gives "3"; m_cadType keeps the
// caller's spelling.
void SessionStore::setCadType(const QString& cadType)
{
    m_cadType = cadType;
    const bool ug = cadType.compare(QLatin1String("UG"), Qt::CaseInsensitive) == 0;
    m_interfaceType = ug ? QStringLiteral("UG") : QStringLiteral("3");
}

QString SessionStore::getCadType() const { return m_cadType; }
QString SessionStore::getInterfaceType() const { return m_interfaceType; }

void SessionStore::setScreenSize(int width, int height)
{
    m_screenWidth = width;
    m_screenHeight = height;
}

void SessionStore::getScreenSize(int& width, int& height) const
{
    width = m_screenWidth;
    height = m_screenHeight;
}

void SessionStore::setEbomAttrMap(const AttrMap& map) { m_ebomAttrMap = map; }
void SessionStore::setMatAttrMap(const AttrMap& map) { m_matAttrMap = map; }
void SessionStore::setDocAttrMap(const AttrMap& map) { m_docAttrMap = map; }
// This getter and the other reference getters below expose the live member: a caller's edits
// change the session for everyone, and a later setter or clearSession changes what a held
// reference shows.
AttrMap& SessionStore::getEbomAttrMap() { return m_ebomAttrMap; }
AttrMap& SessionStore::getMatAttrMap() { return m_matAttrMap; }
AttrMap& SessionStore::getDocAttrMap() { return m_docAttrMap; }
void SessionStore::setFileRelations(const QVector<FileRelationRule>& rules) { m_fileRelations = rules; }
QVector<FileRelationRule>& SessionStore::getFileRelations() { return m_fileRelations; }
void SessionStore::setFileServerConfig(const QMap<QString, QString>& config) { m_fileServerConfig = config; }
QMap<QString, QString>& SessionStore::getFileServerConfig() { return m_fileServerConfig; }
void SessionStore::setSysConfig(const QMap<QString, QString>& config) { m_sysConfig = config; }
QMap<QString, QString>& SessionStore::getSysConfig() { return m_sysConfig; }

// The argument is left alone when the key is absent, so a caller may preset a default. A key
// stored with an empty value counts as found.
bool SessionStore::getSysConfigValue(const QString& key, QString& value) const
{
    const auto found = m_sysConfig.constFind(key);
    if (found == m_sysConfig.constEnd())
        return false;
    value = found.value();
    return true;
}

void SessionStore::setFuncPermissions(const QMap<QString, QStringList>& permissions)
{
    m_funcPermissions = permissions;
}

// The presence of the service is enough, even if its function list is empty; hasFuncPermission
// also needs the function code in that list.
bool SessionStore::hasServicePermission(const QString& serviceCode) const
{
    return m_funcPermissions.contains(serviceCode);
}

bool SessionStore::hasFuncPermission(const QString& serviceCode, const QString& funcCode) const
{
    const auto service = m_funcPermissions.constFind(serviceCode);
    return service != m_funcPermissions.constEnd() && service.value().contains(funcCode);
}

// Empties the attribute maps, relation rules, configurations and permissions. Account values, list
// views and forms are not touched; the views and forms have clear methods of their own.
void SessionStore::clearSession()
{
    m_ebomAttrMap.clear();
    m_matAttrMap.clear();
    m_docAttrMap.clear();
    m_fileRelations.clear();
    m_fileServerConfig.clear();
    m_sysConfig.clear();
    m_funcPermissions.clear();
}

// Fields and condition are replaced together, so a view never pairs new columns with an old
// condition. The result is always true, as it is for the other setters that return bool.
bool SessionStore::ListView::set(const QVector<JsonRes>& newFields,
                                 const QMap<QString, QString>& newCondition)
{
    fields = newFields;
    condition = newCondition;
    return true;
}

void SessionStore::ListView::clear()
{
    fields.clear();
    condition.clear();
}

// The groups are a map and so sort by key; the separate key list carries whatever order the caller
// gives. The column count is not part of this call and keeps its value.
bool SessionStore::EditForm::set(const QMap<QString, QVector<JsonRes>>& newGroups, const QStringList& newKeys)
{
    groups = newGroups;
    groupKeys = newKeys;
    return true;
}

// Both outputs are overwritten even when the form is empty, so a true result does not mean that
// there are any fields.
bool SessionStore::EditForm::get(QMap<QString, QVector<JsonRes>>& outGroups, QStringList& outKeys) const
{
    outGroups = groups;
    outKeys = groupKeys;
    return true;
}

// The column count goes back to 0 too, so it must be set again after a clear, not before.
void SessionStore::EditForm::clear()
{
    groups.clear();
    groupKeys.clear();
    columns = 0;
}

bool SessionStore::setMatList(const QVector<JsonRes>& fields, const QMap<QString, QString>& condition)
{
    return m_matList.set(fields, condition);
}

void SessionStore::clearMatList() { m_matList.clear(); }
QVector<JsonRes> SessionStore::getMatListFields() const { return m_matList.fields; }
QMap<QString, QString> SessionStore::getMatListCondition() const { return m_matList.condition; }

bool SessionStore::setDocList(const QVector<JsonRes>& fields, const QMap<QString, QString>& condition)
{
    return m_docList.set(fields, condition);
}

void SessionStore::clearDocList() { m_docList.clear(); }
QVector<JsonRes> SessionStore::getDocListFields() const { return m_docList.fields; }
QMap<QString, QString> SessionStore::getDocListCondition() const { return m_docList.condition; }

// The submit fields are a plain list without a condition, so they do without a ListView.
bool SessionStore::setEbomSubmitFields(const QVector<JsonRes>& fields)
{
    m_ebomSubmitFields = fields;
    return true;
}

void SessionStore::clearEbomSubmitFields() { m_ebomSubmitFields.clear(); }
QVector<JsonRes> SessionStore::getEbomSubmitFields() const { return m_ebomSubmitFields; }

bool SessionStore::setDocSubmitFields(const QVector<JsonRes>& fields)
{
    m_docSubmitFields = fields;
    return true;
}

void SessionStore::clearDocSubmitFields() { m_docSubmitFields.clear(); }
QVector<JsonRes> SessionStore::getDocSubmitFields() const { return m_docSubmitFields; }

bool SessionStore::setMatForm(const QMap<QString, QVector<JsonRes>>& groups, const QStringList& groupKeys)
{
    return m_matForm.set(groups, groupKeys);
}

bool SessionStore::getMatForm(QMap<QString, QVector<JsonRes>>& groups, QStringList& groupKeys) const
{
    return m_matForm.get(groups, groupKeys);
}

// The count is stored as given, without a range check, and may be set before or after the groups.
bool SessionStore::setMatFormColumns(int columns)
{
    m_matForm.columns = columns;
    return true;
}

int SessionStore::getMatFormColumns() const { return m_matForm.columns; }
void SessionStore::clearMatForm() { m_matForm.clear(); }

bool SessionStore::setDocForm(const QMap<QString, QVector<JsonRes>>& groups, const QStringList& groupKeys)
{
    return m_docForm.set(groups, groupKeys);
}

bool SessionStore::getDocForm(QMap<QString, QVector<JsonRes>>& groups, QStringList& groupKeys) const
{
    return m_docForm.get(groups, groupKeys);
}

bool SessionStore::setDocFormColumns(int columns)
{
    m_docForm.columns = columns;
    return true;
}

int SessionStore::getDocFormColumns() const { return m_docForm.columns; }
void SessionStore::clearDocForm() { m_docForm.clear(); }

QString SessionStore::appDir()
{
    return instance()->getAppDir();
}

// The folder is read at this moment, so a later setAppDir does not reach the call already made.
bool SessionStore::initLog()
{
    return AppLogging::start(appDir());
}

void SessionStore::shutdownLog()
{
    AppLogging::stop();
}

// Does nothing without a widget or a readable file, so the widget then keeps its present style.
void SessionStore::loadQss(QWidget* widget, const QString& path)
{
    QFile file(path);
    if (!widget || !openForReading(file))
        return;
    QString sheet = readWholeText(file);
    // Image paths in the sheet are relative to the application folder and need a leading slash:
    // with the folder "C:/App", "url(/Skins/a.png)" becomes "url(C:/App/Skins/a.png)".
    sheet.replace(QLatin1String("url("), QLatin1String("url(") + appDir());
    widget->setStyleSheet(sheet);
}

// The bytes encoded are those of the system's local encoding, so the result can differ between
// machines, and characters that encoding lacks are lost. decodeBase64 uses the same encoding on
// the way back.
QString SessionStore::encodeBase64(const QString& text)
{
    return QString::fromLatin1(text.toLocal8Bit().toBase64());
}

QString SessionStore::decodeBase64(const QString& text)
{
    // Strict decoding refuses input with illegal characters instead of skipping them. The caller
    // gets an empty string then, the same as for empty input.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLocal8Bit(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QString::fromLocal8Bit(*decoded) : QString();
}

QString SessionStore::newUuid()
{
    // Id128 gives 32 hexadecimal digits without braces or hyphens.
    return QUuid::createUuid().toString(QUuid::Id128);
}

// Cuts at the last separator, which is dropped: "C:/a\b.txt" gives "C:/a". A bare file name comes
// back unchanged rather than as an empty folder.
QString SessionStore::getFileDir(const QString& path)
{
    const int separator = lastSeparator(path);
    return separator < 0 ? path : path.left(separator);
}

QString SessionStore::getFileName(const QString& path)
{
    const int separator = lastSeparator(path);
    return separator < 0 ? path : path.mid(separator + 1);
}

// Takes the text after the last dot, so "part.tar.gz" gives "gz". Without a dot the whole path is
// returned, not an empty string, so callers cannot test for emptiness to detect a missing suffix.
QString SessionStore::getFileSuffix(const QString& path)
{
    // Only the file name can hold the suffix: a dot in a folder name is none.
    const QString name = getFileName(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? path : name.mid(dot + 1);
}

// Complements getFileSuffix by cutting at the same dot: "part.tar.gz" gives "part.tar", and a name
// without a dot stays whole.
QString SessionStore::getFileBaseName(const QString& path)
{
    const QString name = getFileName(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

bool SessionStore::getFileInfo(const QString& path, QString& size, QString& modified, QString& md5)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        // The outputs are cleared so that a caller reusing its variables does not show the
        // previous file's values. Folders end up here too.
        size.clear();
        modified.clear();
        md5.clear();
        return false;
    }
    size = formatFileSize(file.size());
    modified = file.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The digest is empty if the file cannot be opened, while size and time are still filled and
    // the result is still true.
    md5 = fileMd5Hex(path);
    return true;
}

// Works in thousandths of the unit with integer division, so values are cut off, not rounded. Up
// to 1024 bytes the count is shown as it is, for example "512.B".
QString SessionStore::formatFileSize(qint64 bytes)
{
    if (bytes <= 1024)
        return QString::number(bytes) + QLatin1String(".B");
    const qint64 kilobytes = bytes / 1024;
    qint64 thousandths = 0;
    QString unit;
    if (kilobytes <= 1024) {
        // 1536 bytes give 1500 thousandths and "1.5KB". The upper limit is inclusive, so 1048576
        // bytes still read "1024.KB".
        thousandths = bytes * 1000 / 1024;
        unit = QStringLiteral("KB");
    } else if (kilobytes < 1049600) {
        // From here on the value starts from whole kilobytes: 1536 of them give 1500 and "1.5MB".
        thousandths = kilobytes * 1000 / 1024;
        unit = QStringLiteral("MB");
    } else {
        // The limit above is 1025 times 1024 kilobytes, so this branch starts at 1025 megabytes.
        // It counts whole megabytes: 1536 of them give "1.5GB".
        thousandths = (kilobytes / 1024) * 1000 / 1024;
        unit = QStringLiteral("GB");
    }
    const qint64 whole = thousandths / 1000;
    // Padding to three digits keeps the place value: 1100 bytes are 1074 thousandths, whose rest
    // 74 must read "074" to give "1.074KB".
    QString fraction = QStringLiteral("%1").arg(thousandths - whole * 1000, 3, 10, QLatin1Char('0'));
    // Trailing zeros go, but the point stays, so 2048 bytes read "2.KB". The loop ends by itself
    // once the fraction is empty.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return QString::number(whole) + QLatin1Char('.') + fraction + unit;
}

// An unopenable file gives an empty string, whereas an empty file gives the digest of no data, so
// the two can be told apart.
QString SessionStore::fileMd5Hex(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    qint64 remaining = file.size();
    while (remaining > 0) {
        // The length is fixed when the file is opened, so bytes appended during the read are not
        // hashed.
        const QByteArray chunk = file.read(std::min(remaining, kMd5ChunkBytes));
        // An empty read means an error or a file that has shrunk; without this exit the remaining
        // count would never fall and the loop would not end.
        if (chunk.isEmpty())
            break;
        hash.addData(chunk);
        remaining -= chunk.size();
    }
    return QString::fromLatin1(hash.result().toHex());
}

// The text is decoded with QTextStream's default encoding. If the file does not open, content
// keeps its old value.
bool SessionStore::readGbkTextFile(const QString& path, QString& content)
{
    QFile file(path);
    if (!openForReading(file))
        return false;
    content = readWholeText(file);
    return true;
}

// Splits value at its last "T" and format at its last blank, then parses date and time apart. With
// "yyyy-MM-dd hh:mm:ss", the value "2024-03-05T08:09:10.123Z" yields 5 March 2024, 08:09:10,
// written in Qt's default text form, not in the given format.
QString SessionStore::convertDateTimeText(const QString& format, const QString& value)
{
    if (value.isEmpty())
        return QString();
    const int timeMark = value.lastIndexOf(QLatin1Char('T'));
    const int blank = format.lastIndexOf(QLatin1Char(' '));
    const QString dateFormat = blank < 0 ? format : format.left(blank);
    const QString timeFormat = blank < 0 ? QString() : format.mid(blank + 1);

    const QDate date = QDate::fromString(timeMark < 0 ? value : value.left(timeMark), dateFormat);
    // The date is required: without a valid one the result is empty, whatever the time says.
    if (!date.isValid())
        return QString();
    QTime time;
    if (timeMark >= 0 && !timeFormat.isEmpty())
        time = QTime::fromString(clockDigits(value.mid(timeMark + 1)), timeFormat);
    // A missing or unreadable time falls back to midnight, so a value with only a date still
    // converts.
    if (!time.isValid())
        time = QTime(0, 0);
    return QDateTime(date, time, Qt::LocalTime).toString();
}
