/*
 * Works out what an OrCAD deployment consists of and writes nothing itself. Registry values give
 * OrCAD's folder, the integration's folder and the plug-in's folder; the integration's
 * "tclscripts" tree is then read into memory and its template gets the plug-in library's path. The
 * steps depend on each other in that order, and the first failure ends the run without a result.
 * The file map is keyed by paths below OrCAD's folder, so the same text finds an entry in the map
 * and, behind OrCAD's folder, the installed file.
 */
#include "Freshet/orcad/DeploLoftquill.h"

#include "Freshet/orcad/ReadRegistryString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <glog/logging.h>

namespace {

using kelto::win::RegistryRoot;

const QString integrationKey = QStringLiteral("SOFTWARE\\Kelto10OrCad");
const QString installDir = QStringLiteral("InstallDir");
const QByteArray placeholder = QByteArrayLiteral("[%*%]ORCAD_PLUGIN_DLL[%*%]");
const QString curVerPrefix = QStringLiteral("OrCAD.SimObj.");

QString withoutTrailingSeparators(QString path)
{
    // A loop, as more than one separator can stand at the end: a value stored as "C:\Kelto/" is
    // read as "C:\Kelto/\" and must lose both.
    while (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// A folder read from the registry, without its trailing separators; empty when it cannot be read.
QString registryFolder(RegistryRoot root, const QString& key, const QString& valueName)
{
    // An unreadable value and an empty one both give an empty folder, but the log mentions just
    // the unreadable one.
    QString text;
    if (!ReadRegistryString(root, key, valueName, text)) {
        LOG(ERROR) << "OrCAD deployment: " << key.toStdString() << " " << valueName.toStdString() << " not read";
        return {};
    }
    return withoutTrailingSeparators(text);
}


// Passes a null pointer when CurVer cannot be read, since that alone lets `cadVersion` decide. A
// CurVer that was read wins even if its version has no plug-in folder.
QString versionKey(const QString& cadVersion)
{
    QString curVer;
    const bool known =
        ReadRegistryString(RegistryRoot::ClassesRoot, QStringLiteral("OrCAD.SimObj\\CurVer"), {}, curVer);
    // The "\" that reading appends is no part of the version.
    curVer = withoutTrailingSeparators(curVer);
    return pluginVersionKey(known ? &curVer : nullptr, cadVersion);
}

const QString scriptFolder = QStringLiteral("/tools/capture/tclscripts");
const QString templateFile = QStringLiteral("/capMerrowPdm/capMerrowScr.tcl.tpl");

// Every file below `source`, links to folders taken as files, keyed by
// `target` and its path below `source`.
bool collectTree(const QString& source, const QString& target, std::map<QString, QByteArray>& files)
{
    const QDir from(source);
    // A missing folder is a failure here, not an empty tree.
    if (!from.exists()) {
        LOG(ERROR) << "OrCAD deployment: " << source.toStdString() << " cannot be read";
        return false;
    }
    // Hidden and System make the listing complete; on Unix, System also brings in links whose
    // target is gone, which then fail to open instead of being passed over.
    const QFileInfoList entries = from.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString into = target + QLatin1Char('/') + entry.fileName();
        // Links to folders are not descended into, so a link that points back up the tree cannot
        // make the recursion endless.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!collectTree(entry.filePath(), into, files))
                return false;
            continue;
        }
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            LOG(ERROR) << "OrCAD deployment: " << entry.filePath().toStdString() << " cannot be read";
            return false;
        }
        // Files read before a later failure stay in `files`; the caller drops the whole deployment
        // then.
        files[into] = file.readAll();
    }
    return true;
}

// Every line gets the placeholder replaced and a line end.
QByteArray filledTemplate(const QByteArray& text, const QString& pluginLibrary)
{
    // The split yields at least one piece, so last() is valid for an empty text too. A text ending
    // in '\n' leaves an empty last piece, which would become an extra line: "a\nb" and "a\nb\n"
    // both end up as "a\nb\n". A '\r' stays at the end of its line.
    QList<QByteArray> lines = text.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    QByteArray filled;
    for (QByteArray& line : lines)
        filled += line.replace(placeholder, pluginLibrary.toLocal8Bit()) + '\n';
    return filled;
}

} // namespace

QString OrcadFolder()
{
    QString icon;
    if (!ReadRegistryString(RegistryRoot::ClassesRoot, QStringLiteral("OrcadDesign-FileType\\DefaultIcon"), {}, icon))
        return {};
    return withoutTrailingSeparators(folderAboveTools(icon));
}

QString folderAboveTools(const QString& iconPath)
{
    // "tools" has to fill a whole path component: "/x/tools/capture" matches, "/x/mytools" does
    // not.
    static const QRegularExpression toolsFolder(QStringLiteral("(^|[\\\\/])tools([\\\\/]|$)"));
    const QRegularExpressionMatch found = toolsFolder.match(iconPath);
    // The match begins at the separator before "tools", so that separator is cut off as well; at
    // position 0 nothing is left.
    return found.hasMatch() ? iconPath.left(found.capturedStart()) : iconPath;
}

QString pluginVersionKey(const QString* curVer, const QString& cadVersion)
{
    // The prefix is cut by its length, not compared. "OrCAD.SimObj.16.6" leaves "16.6", the part
    // before the first dot is "16", and the key ends in "16x"; "OrCAD.SimObj.17" has no further
    // dot and gives "17x".
    if (curVer)
        return integrationKey + curVer->mid(curVerPrefix.size()).section(QLatin1Char('.'), 0, 0) + QLatin1Char('x');
    // Both versions share the one key that ends in "165".
    if (cadVersion.compare(QLatin1String("16.5"), Qt::CaseInsensitive) == 0
        || cadVersion.compare(QLatin1String("16.6"), Qt::CaseInsensitive) == 0)
        return integrationKey + QStringLiteral("165");
    return {};
}

std::optional<ScriptDeployment> DeploLoftquill(const QString& cadVersion)
{
    ScriptDeployment deployment{OrcadFolder(), {}};
    if (deployment.orcadFolder.isEmpty()) {
        LOG(ERROR) << "OrCAD deployment: OrCAD's folder is not known";
        return std::nullopt;
    }
    const QString integration = registryFolder(RegistryRoot::LocalMachine, integrationKey, installDir);
    const QString pluginKey = versionKey(cadVersion);
    if (integration.isEmpty() || pluginKey.isEmpty())
        return std::nullopt;
    const QString plugin = registryFolder(RegistryRoot::LocalMachine, pluginKey, installDir);
    // OrCAD's script folder is made when missing, but only there.
    const QString capture = QFileInfo(deployment.orcadFolder + scriptFolder).absolutePath();
    // Catches an icon path that did not lead to OrCAD: folderAboveTools returns a path without
    // "tools" unchanged, and such a folder need not have "tools/capture" below it.
    if (!QFileInfo(capture).isDir()) {
        LOG(ERROR) << "OrCAD deployment: " << capture.toStdString() << " is not OrCAD's folder";
        return std::nullopt;
    }
    if (plugin.isEmpty() || !collectTree(integration + QStringLiteral("/tclscripts"), scriptFolder, deployment.files))
        return std::nullopt;
    // The template that the scripts bring, else the one OrCAD's folder has.
    const QString templatePath = scriptFolder + templateFile;
    // collectTree was given scriptFolder as its target, so a template among the scripts has
    // exactly this key.
    auto found = deployment.files.find(templatePath);
    if (found == deployment.files.end()) {
        QFile installed(deployment.orcadFolder + templatePath);
        if (!installed.open(QIODevice::ReadOnly)) {
            LOG(ERROR) << "OrCAD deployment: template " << installed.fileName().toStdString() << " not read";
            return std::nullopt;
        }
        // This also adds the template to the deployment, so the filled text replaces the installed
        // one.
        found = deployment.files.emplace(templatePath, installed.readAll()).first;
    }
    found->second = filledTemplate(found->second, plugin + QStringLiteral("/Loftquill.dll"));
    return deployment;
}
