// CFuncCommon: the documents and files of the relation request.
#include "foundation/SessionStore.h"
#include "serverapi/CFuncCommon.h"
#include "serverapi/ReplyCheck.h"
#include "serverapi/ServerCall.h"

#include <QJsonArray>

namespace {

DocFileList filesOf(const BOMInfo& document, bool local)
{
    DocFileList files;
    if (local)
        document.document().getLocalFiles(files);
    else
        document.document().getCloudFiles(files);
    return files;
}

// The record's stored files become `stored`, as the server holds them now.
void replaceStoredFiles(BOMInfo& document, const QVector<DocFileMap>& stored)
{
    CDocPropertyEnum& files = document.document();
    for (const DocFileMap& file : files.getCloudFiles())
        files.removeFile(file);
    for (const DocFileMap& file : stored)
        files.addFile(file);
}

} // namespace

// A document whose last relation request did not fail costs no request here. The first reading
// that fails ends the submission before anything is uploaded. The ids stay marked until a relation
// request succeeds, so a submission cancelled in between reads the files again next time.
bool CFuncCommon::readStoredFilesAgain(QVector<BOMInfo>& documents)
{
    for (BOMInfo& document : documents) {
        if (!m_unsettledDocuments.contains(document.propertyValue(PropKind_Doc, QStringLiteral("id"))))
            continue;
        // Both values go into one arg call, which fills the placeholders in a single pass. With
        // chained calls, a code encoded as "A%2FB" would have its "%2" taken for the second
        // placeholder and replaced by the revision.
        const QString url = server_call::url(QStringLiteral("/gds-be/inter/getDocDetailByCode?docCode=%1&docVer=%2&file=1"))
                                .arg(server_call::encoded(document.propertyValue(PropKind_Doc, QStringLiteral("code"))),
                                     server_call::encoded(document.propertyValue(PropKind_Doc, QStringLiteral("revision"))));
        QString reply;
        const int status = transport.getSync(url, server_call::kTimeoutMs, reply);
        if (reply_check::judge({processer, &CFuncHttpsDataProcesser::analyzeDocDetail, processer.docDetailCode,
                                processer.docDetailMessage},
                               status, reply)
            != reply_check::Verdict::Usable)
            return false;
        // Taken over in the same round of the loop, since the processer is shared and the next
        // document's reply is analyzed into it.
        replaceStoredFiles(document, processer.docDetailFiles);
    }
    return true;
}

// The loop stops after the last part but one, so the file name and the slash before it are left
// out. "att/u/v/file.dwg" has four parts: i = 1 adds "u" and a slash, i = 2 adds "v" and ends,
// giving "u/v". A name without a slash gives an empty code.
QString CFuncCommon::shadowLinkCode(const QString& storedName)
{
    const QStringList parts = storedName.split(QLatin1Char('/'));
    if (parts.size() < 2)
        return QString();
    QString code;
    for (int i = 1; i < parts.size(); ++i) {
        code += parts[i];
        if (i == parts.size() - 2)
            break;
        code += QLatin1Char('/');
    }
    return code;
}

// The storage type decides where the bucket goes. With address "host", bucket "b" and name "n",
// PRV_CEPH puts the bucket in the path (host/b/n), while a type not named here, or none at all,
// puts it before the host (b.host/n). For PRV_FAST_DFS the stored name is already what the server
// keeps. The arguments are filled in one pass, so a percent sign in the name is not taken for a
// placeholder.
QString CFuncCommon::storedFileUrl(const QMap<QString, QString>& config, const QString& storedName)
{
    const QString type = config.value(QStringLiteral("type"));
    const QString address = config.value(QStringLiteral("surl"));
    const QString bucket = config.value(QStringLiteral("sbuck"));
    if (type == QLatin1String("PRV_FAST_DFS"))
        return storedName;
    if (type == QLatin1String("PRV_CEPH"))
        return QStringLiteral("https://%1/%2/%3").arg(address, bucket, storedName);
    return QStringLiteral("https://%1.%2/%3").arg(bucket, address, storedName);
}

QString CFuncCommon::referenceId(const BOMInfo& document, const QString& idKey)
{
    // A reference shows its name; the id travels as the sub-value the field's
    // return map gives it, or as a plain property of its own.
    CBasePropertyUnit unit;
    if (document.getProperty(PropKind_Doc, idKey, unit)) {
        const QString id = unit.isAlias(idKey) ? unit.subValue(idKey) : unit.getValue();
        if (!id.isEmpty())
            return id;
    }
    // Reached when the property is absent or yields an empty id; "lctemplate_id" then falls back
    // to "lctemplate_id_name". buildDocJson requires the "_name" property of each of the three
    // references it asks for, so there this fallback is not empty.
    return document.propertyValue(PropKind_Doc, idKey + QStringLiteral("_name"));
}

void CFuncCommon::buildFileEntry(const DocFileMap& file, const CBasePropertyUnit& attachmentId, const QString& docCode,
                                 QJsonObject& object) const
{
    // A key the entry lacks is still written, with an empty string, so each file object has the
    // same set of keys. The url is the stored address if makeStoredFileEntry has rewritten the
    // entry before.
    for (const char* key : {"name", "format", "size", "url", "md5", "fileType", "shadowLinkCode"})
        object.insert(QLatin1String(key), file.value(QLatin1String(key)));
    object.insert(QStringLiteral("interfaceType"), SessionStore::instance()->getInterfaceType());
    object.insert(QStringLiteral("attachmentId"), attachmentId.getValue());
    object.insert(QStringLiteral("fromType"), QStringLiteral("QLH_CREATE_UPLOAD"));
    object.insert(QStringLiteral("docCode"), docCode);
}

// Checks the required properties before it builds anything, so a document is described in full or
// not at all. It reads the record as it stands: uploaded entries have to be rewritten first, or
// the request would carry their local paths.
bool CFuncCommon::buildDocJson(const BOMInfo& document, QJsonObject& object) const
{
    const QStringList required = {"id", "doc_classfiy_id_name", "lctemplate_attribute_id_name", "lctemplate_id_name",
                                  "attachmentId", "code"};
    for (const QString& name : required) {
        if (document.propertyValue(PropKind_Doc, name).isEmpty())
            return false;
    }
    CBasePropertyUnit attachmentId;
    document.getProperty(PropKind_Doc, QStringLiteral("attachmentId"), attachmentId);
    const QString docCode = document.propertyValue(PropKind_Doc, QStringLiteral("code"));

    QJsonArray files;
    QJsonObject mainFile;
    QJsonArray shadows;
    const DocFileList localFiles = filesOf(document, true);
    for (const DocFileMap& file : localFiles) {
        if (!file.contains(QStringLiteral("fileType")))
            continue;
        QJsonObject entry;
        buildFileEntry(file, attachmentId, docCode, entry);
        const QString fileType = file.value(QStringLiteral("fileType"));
        // The type decides the place in the request. Type "3" becomes an element of its own, type
        // "2" is merged into the one main object, and other types are listed under that object's
        // "shadow". Files of types 3, 2 and 0 give two elements: the type 3 file, then the main
        // file holding the type 0 file as its shadow. A second type "2" file would overwrite the
        // keys of the first.
        if (fileType == QLatin1String("3"))
            files.append(entry);
        else if (fileType == QLatin1String("2"))
            for (auto it = entry.begin(); it != entry.end(); ++it)
                mainFile.insert(it.key(), it.value());
        else
            shadows.append(entry);
    }
    // The main object is appended even without a type "2" file; it then holds just the shadow
    // list, which may be empty.
    mainFile.insert(QStringLiteral("shadow"), shadows);
    files.append(mainFile);

    // An upload replaces the stored file of the same name and format.
    QJsonArray deleted;
    // Name and format must both match exactly, case included: a local "plan" of format "dwg"
    // replaces the stored "plan" of format "dwg" but not the one of format "pdf". A stored file
    // missing from the record cannot be listed here, which is why readStoredFilesAgain refreshes
    // the record after a failed relation request.
    for (const DocFileMap& stored : filesOf(document, false)) {
        for (const DocFileMap& local : localFiles) {
            if (local.value(QStringLiteral("name")) == stored.value(QStringLiteral("name"))
                && local.value(QStringLiteral("format")) == stored.value(QStringLiteral("format")))
                deleted.append(QJsonObject{{"id", stored.value(QStringLiteral("id"))}});
        }
    }

    object = QJsonObject{{"id", document.propertyValue(PropKind_Doc, QStringLiteral("id"))},
                         {"doc_classfiy_id", referenceId(document, QStringLiteral("doc_classfiy_id"))},
                         {"lctemplate_attribute_id", referenceId(document, QStringLiteral("lctemplate_attribute_id"))},
                         {"lctemplate_id", referenceId(document, QStringLiteral("lctemplate_id"))},
                         {"files", files},
                         {"deleteFiles", deleted}};
    return true;
}

void CFuncCommon::makeStoredFileEntry(const DocFileMap& file, const QString& shadowLinkCode, const QString& storedName,
                                      DocFileMap& stored) const
{
    // Starts from a full copy, so the name and format that buildDocJson compares, the file type
    // and the IsLocalFile flag carry over. Just the link code and the url are replaced.
    stored = file;
    stored.insert(QStringLiteral("shadowLinkCode"), shadowLinkCode);
    stored.insert(QStringLiteral("url"), storedFileUrl(SessionStore::instance()->getFileServerConfig(), storedName));
}
