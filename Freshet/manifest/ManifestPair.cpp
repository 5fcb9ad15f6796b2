/*
 * Tests that both files exist before loading either, then loads the local one first and stops at
 * the first failure with a box. The existence tests are needed because LoadManifest returns true
 * for a missing file. After a failure the manifests may be partly filled.
 */
#include "Freshet/manifest/ManifestPair.h"

#include "Freshet/manifest/FileManifest.h"
#include "shared/modal/ModalBox.h"

#include <QFileInfo>

namespace ManifestPair {

namespace {

bool refuse(const QString& text, const QString& path)
{
    ModalBox::show(nullptr, QString(), text + path, QMessageBox::Ok);
    return false;
}

} // namespace

bool load(const QString& localPath, FileManifest& local, const QString& remoteCopy, FileManifest& remote)
{
    if (!QFileInfo::exists(localPath))
        return refuse(QStringLiteral("本地配置文件不存在！\n"), localPath);
    if (!QFileInfo::exists(remoteCopy))
        return refuse(QStringLiteral("远程配置文件不存在！\n"), remoteCopy);
    if (!local.LoadManifest(localPath))
        return refuse(QStringLiteral("加载本地配置文件失败！\n"), localPath);
    if (!remote.LoadManifest(remoteCopy))
        return refuse(QStringLiteral("加载远程配置文件失败！\n"), remoteCopy);
    return true;
}

} // namespace ManifestPair
