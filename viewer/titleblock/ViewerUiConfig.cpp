/*
 * Finds the settings file and reads two words for an approval node from it. The folder is settled
 * at construction, but the file is searched for and parsed on each load, so an edit to it or a new
 * configured path takes effect on the next call.
 */
#include "viewer/titleblock/ViewerUiConfig.h"

#include "platform/win/PathResolver.h"
#include "platform/win/Process.h"
#include "platform/win/UserFolders.h"
#include "viewer/xml/XmlDoc.h"

#include <QFileInfo>

namespace {

const QString fileName = QStringLiteral("dwgui.xml");

QString withSeparator(QString folder)
{
    // An empty folder stays empty, since a lone "/" would point at the root.
    if (!folder.isEmpty() && !folder.endsWith('/') && !folder.endsWith('\\'))
        folder += '/';
    return folder;
}

// The fixed locations are spelled in varying case on the Windows systems
// that write them.
QString resolved(const QString& path)
{
    return QString::fromStdString(kelto::win::resolvePathIgnoringCase(path.toStdString()));
}

} // namespace

ViewerUiConfig::ViewerUiConfig(QString moduleFolder)
    : m_moduleFolder(withSeparator(moduleFolder.isEmpty()
                                       ? QFileInfo(QString::fromStdString(kelto::win::currentExecutablePath())).path()
                                       : moduleFolder))
{
}

QString ViewerUiConfig::configPath(bool hasTitleBlock) const
{
    // Returned without a check that the file exists; a wrong path shows up as a failed load.
    if (!m_signConfig.isEmpty())
        return m_signConfig;
    const QString beside = resolved(m_moduleFolder + fileName);
    if (QFileInfo(beside).isFile())
        return beside;
    const QString windows = withSeparator(QString::fromStdString(kelto::win::windowsDir()));
    const QString product = hasTitleBlock ? QStringLiteral("AutoCAD") : QStringLiteral("autocadmec");
    const QString fallback = resolved(windows + QStringLiteral("VTNInterface/") + product + QStringLiteral("/data/") + fileName);
    // The empty result is how loadUiConfig learns that neither place has the file.
    return QFileInfo(fallback).isFile() ? fallback : QString();
}

bool ViewerUiConfig::loadUiConfig(const QString& node, bool hasTitleBlock, QString& tag1, QString& tag2) const
{
    const QString path = configPath(hasTitleBlock);
    if (path.isEmpty())
        return false;
    XmlDoc doc;
    if (!doc.Load(path))
        return false;
    doc.SetPosition(0, 0, 0);
    // An empty node name would take whatever element comes first.
    if (!node.isEmpty() && doc.FindElement(QStringLiteral("DWGUI"))) {
        doc.EnterElement();
        if (doc.FindElement(node))
            tag1 = doc.ElementText();
        // The date's element is the node name with a suffix: node "审核" takes tag1 from "审核" and
        // tag2 from "审核时间". An element that is not found leaves its tag untouched.
        if (doc.FindElement(node + QStringLiteral("时间")))
            tag2 = doc.ElementText();
        doc.LeaveElement();
    }
    tag1 = tag1.trimmed();
    tag2 = tag2.trimmed();
    return true;
}
