/*
 * Locates OrCAD, the integration and the plug-in through the registry, then copies the script tree
 * and writes the library's path into the copied template. DeploLoftquill looks up the folders
 * before it writes, so a missing registry value leaves OrCAD's folder untouched. The copy and fill
 * helpers log their own failures and return false, which ends the chain.
 */
#include "Freshet/DeploLoftquill.h"

#include "Freshet/ReadRegistryString.h"
#include "platform/win/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <glog/logging.h>

namespace {

using kelto::win::RegistryRoot;

const QString integrationKey = QStringLiteral("SOFTWARE\\Kelto10OrCad");
const QString installDir = QStringLiteral("InstallDir");
const QByteArray placeholder = QByteArrayLiteral("[%*%]ORCAD_PLUGIN_DLL[%*%]");
const QString curVerPrefix = QStringLiteral("OrCAD.SimObj.");

// Callers append "/..." themselves, so the result must not end in a separator. A path made only of
// separators becomes empty, which they treat as not found.
QString withoutTrailingSeparators(QString path)
{
    while (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// A folder read from the registry, without its trailing separators; empty when it cannot be read.
QString registryFolder(RegistryRoot root, const QString& key, const QString& valueName)
{
    QString text;
    if (!ReadRegistryString(root, key, valueName, text)) {
        LOG(ERROR) << "OrCAD deployment: " << key.toStdString() << " " << valueName.toStdString() << " not read";
        return {};
    }
    return withoutTrailingSeparators(text);
}

QString orcadFolder()
{
    QString icon;
    if (!ReadRegistryString(RegistryRoot::ClassesRoot, QStringLiteral("OrcadDesign-FileType\\DefaultIcon"), {}, icon))
        return {};
    // For "C:\OrCAD\tools\capture\x.ico" this gives "C:\OrCAD". The trim matters when the path has
    // no "tools" folder and comes back whole.
    return withoutTrailingSeparators(folderAboveTools(icon));
}

QString versionKey(const QString& cadVersion)
{
    QString curVer;
    const bool known =
        ReadRegistryString(RegistryRoot::ClassesRoot, QStringLiteral("OrCAD.SimObj\\CurVer"), {}, curVer);
    // The "\" that reading appends is no part of the version.
    curVer = withoutTrailingSeparators(curVer);
    // The null pointer tells "not read" apart from a value that was read; only the former falls
    // back to cadVersion.
    return pluginVersionKey(known ? &curVer : nullptr, cadVersion);
}

// Over the existing file by a rename, so a failed copy leaves it whole.
bool copyFile(const QString& source, const QString& target)
{
    QFile in(source);
    QSaveFile out(target);
    // The size comparison catches a short read or write, and an empty file passes as 0 == 0.
    // Without commit() QSaveFile discards what was written, so a failure on the way never touches
    // the target.
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) && out.write(in.readAll()) == in.size()
        && out.commit())
        return true;
    LOG(ERROR) << "OrCAD deployment: " << source.toStdString() << " not copied to " << target.toStdString();
    return false;
}

bool copyTree(const QString& source, const QString& target)
{
    const QDir from(source);
    // mkdir creates one level only, so the parent of the target must exist. A folder that is
    // already there is accepted and merged into: same-named files are replaced, others stay.
    if (!from.exists() || !(QDir().mkdir(target) || QFileInfo(target).isDir())) {
        LOG(ERROR) << "OrCAD deployment: " << source.toStdString() << " not copied to " << target.toStdString();
        return false;
    }
    const QFileInfoList entries = from.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString into = target + QLatin1Char('/') + entry.fileName();
        // A link to a folder is not descended into, which keeps a link cycle from recursing
        // forever. It goes to copyFile, which cannot open a folder, so the tree copy fails there.
        const bool copied = entry.isDir() && !entry.isSymLink() ? copyTree(entry.filePath(), into)
                                                                 : copyFile(entry.filePath(), into);
        if (!copied)
            return false;
    }
    return true;
}

// Every line gets the placeholder replaced and a line end; the template is
// replaced by a rename, so it is never missing or half written.
bool fillTemplate(const QString& templatePath, const QString& pluginLibrary)
{
    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG(ERROR) << "OrCAD deployment: template " << templatePath.toStdString() << " not read";
        return false;
    }
    QList<QByteArray> lines = file.readAll().split('\n');
    // A file ending in a line end splits into one empty last piece; dropping it avoids an added
    // blank line. "a\nb\n" and "a\nb" both come out as "a\nb\n", and an empty file stays empty.
    if (lines.last().isEmpty())
        lines.removeLast();
    QByteArray filled;
    for (QByteArray& line : lines)
        filled += line.replace(placeholder, pluginLibrary.toLocal8Bit()) + '\n';
    std::string error;
    if (kelto::win::writeFileAtomically(templatePath.toStdString(), filled.toStdString(), &error))
        return true;
    LOG(ERROR) << "OrCAD deployment: template " << templatePath.toStdString() << " not written: " << error;
    return false;
}

} // namespace

QString folderAboveTools(const QString& iconPath)
{
    // "tools" must be a whole folder name in lower case: "C:\mytools\x" does not match. The match
    // includes the separator before it, so cutting at its start leaves no trailing one.
    static const QRegularExpression toolsFolder(QStringLiteral("(^|[\\\\/])tools([\\\\/]|$)"));
    const QRegularExpressionMatch found = toolsFolder.match(iconPath);
    return found.hasMatch() ? iconPath.left(found.capturedStart()) : iconPath;
}

QString pluginVersionKey(const QString* curVer, const QString& cadVersion)
{
    // The prefix is skipped by its length of 13, not compared. "OrCAD.SimObj.17.2" leaves "17.2",
    // whose first part gives the key ending "17x".
    if (curVer)
        return integrationKey + curVer->mid(curVerPrefix.size()).section(QLatin1Char('.'), 0, 0) + QLatin1Char('x');
    if (cadVersion.compare(QLatin1String("16.5"), Qt::CaseInsensitive) == 0
        || cadVersion.compare(QLatin1String("16.6"), Qt::CaseInsensitive) == 0)
        return integrationKey + QStringLiteral("165");
    return {};
}

bool DeploLoftquill(const QString& cadVersion)
{
    const QString orcad = orcadFolder();
    if (orcad.isEmpty()) {
        LOG(ERROR) << "OrCAD deployment: OrCAD's folder is not known";
        return false;
    }
    const QString integration = registryFolder(RegistryRoot::LocalMachine, integrationKey, installDir);
    const QString pluginKey = versionKey(cadVersion);
    if (integration.isEmpty() || pluginKey.isEmpty())
        return false;
    const QString plugin = registryFolder(RegistryRoot::LocalMachine, pluginKey, installDir);
    const QString scripts = orcad + QStringLiteral("/tools/capture/tclscripts");
    // The copy comes first because the template lies in the copied tree. It also puts the source's
    // template back over one filled by an earlier deployment, so the placeholder can be replaced
    // again.
    return !plugin.isEmpty() && copyTree(integration + QStringLiteral("/tclscripts"), scripts)
           && fillTemplate(scripts + QStringLiteral("/capMerrowPdm/capMerrowScr.tcl.tpl"),
                           plugin + QStringLiteral("/Loftquill.dll"));
}
