/*
 * Resolves fixed file names against one folder, chosen at construction, and reads two things from
 * the files there: user texts and the server's root folder. The configuration is parsed for the
 * root folder on first need, and the result is kept in the caller's request, so later calls with
 * that request skip the file.
 */
#include "Freshet/engine/UpdaterFiles.h"

#include "Freshet/manifest/XmlConfigParser.h"
#include "platform/win/IniProfile.h"
#include "platform/win/Process.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kLongestText = 1023;

} // namespace

UpdaterFiles::UpdaterFiles(QString programFolder) : m_folder(std::move(programFolder))
{
    if (m_folder.isEmpty())
        m_folder = QFileInfo(QString::fromStdString(kelto::win::currentExecutablePath())).absolutePath();
}

QString UpdaterFiles::path(const char* name) const
{
    return QDir(m_folder).filePath(QString::fromLatin1(name));
}

QString UpdaterFiles::runLockIn(const QString& workFolder)
{
    QDir().mkpath(workFolder);
    return QDir(workFolder).filePath(QLatin1String(UpdateTree::kRunLock));
}

QString UpdaterFiles::LoadResText(const QString& key) const
{
    const kelto::win::IniProfile profile(texts().toStdString());
    return QString::fromStdString(profile.readString("IDS_STRING", key.toStdString())).left(kLongestText);
}

QString UpdaterFiles::GetFtpRootFolder(UpdateRequest& request) const
{
    if (!request.ftpRootFolder.isEmpty())
        return request.ftpRootFolder;
    XmlConfigParser parser;
    // A failed parse stores nothing in the request, so the next call parses the file again.
    if (!parser.Parse(configuration()))
        return {};
    QString folder = parser.rootFolder();
    // "/plm/update" becomes "/plm/update/client" before it is stored, so a repeated call cannot
    // append the suffix twice.
    if (request.cadName == QLatin1String("CAPP"))
        folder += QStringLiteral("/client");
    request.ftpRootFolder = folder;
    return folder;
}

QString UpdaterFiles::remoteUpdateFolder(UpdateRequest& request) const
{
    return GetFtpRootFolder(request) + QLatin1Char('/') + QLatin1String(UpdateTree::kUpdateFolder) + QLatin1Char('/');
}
