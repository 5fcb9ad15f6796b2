#pragma once
#include "foundation/AttrMapItem.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/BOMInfo.h"
#include "foundation/CBasePropertyUnit.h"
#include "foundation/CDocPropertyEnum.h"
#include "foundation/JsonRes.h"
#include "foundation/TransResInfo.h"
#include "serverapi/CFuncHttpsDataProcesser.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

class BOMInfoNode;
class CBasePropertyEnum;
class CFunTransferFile;

// The client's one place for server work that several windows share: it
// submits documents together with their local files (uploads through the
// file transfer, then one relation request), and it loads the reference rows
// of a form and puts them into property collections. Created on first use,
// never destroyed; used on the GUI thread only.
class CFuncCommon : public QObject {
    Q_OBJECT
public:
    // The selectable rows of each reference field of a form, by item name.
    using RefData = QMap<JsonRes, QVector<CBasePropertyUnit>>;

    static CFuncCommon* instance();

    // Uploads the local files of the documents, points their entries at the
    // stored objects and relates them to the documents on the server. The
    // records passed in stay unchanged. True when the relation request
    // succeeded; every failure has been shown to the user.
    bool submitDocsWithFiles(const QVector<BOMInfo>& documents);
    // One document of the relation request; false, with `object` empty, when
    // one of the properties the server needs is empty.
    bool buildDocJson(const BOMInfo& document, QJsonObject& object) const;
    // One file of the relation request.
    void buildFileEntry(const DocFileMap& file, const CBasePropertyUnit& attachmentId, const QString& docCode,
                        QJsonObject& object) const;
    // The entry of a file after its upload: stored under `storedName`.
    void makeStoredFileEntry(const DocFileMap& file, const QString& shadowLinkCode, const QString& storedName,
                             DocFileMap& stored) const;
    // The relation request {"data": [documents]}; true when the server took it.
    bool submitDocFiles(const QVector<QJsonObject>& documents);

    // Loads the rows of every reference field of `fields` that the attribute
    // map names; failures are shown and skip their field. Always true.
    bool loadRefData(const QString& metaPrefix, const QString& dataUrl, const AttrMap& attrMap,
                     const QVector<JsonRes>& fields, RefData& refData);
    // Replaces each property whose value names a reference row by that row.
    static void matchRefValues(const RefData& refData, CBasePropertyEnum& properties);
    // matchRefValues on the collection of `kind` of every node, root first.
    static void matchRefValuesTree(int kind, const RefData& refData, BOMInfoNode& node);

    // The "shadowLinkCode" of a stored object: the parts of its name between
    // the first and the last "/" ("att/uuid/file.dwg" gives "uuid").
    static QString shadowLinkCode(const QString& storedName);
    // The address the server keeps for a stored object, by storage type.
    static QString storedFileUrl(const QMap<QString, QString>& fileServerConfig, const QString& storedName);
    // The reference fields of a form to load: those whose item name or one of
    // whose extra names is a business name of the map, once per match.
    static QVector<JsonRes> selectRefFields(const AttrMap& attrMap, const QVector<JsonRes>& fields);

signals:
    void sig_SetProcessValue(QString text);

public slots:
    void slot_FileProgress(TransResInfo code);

private:
    CFuncCommon();

    // Creates the file transfer on first use and configures it from the
    // session; false (shown) when the storage configuration is refused.
    bool ensureTransfer();
    // Queues the local files of the documents; the number queued.
    int queueUploads(const QVector<BOMInfo>& documents);
    // The documents of the relation request, their entries pointing at the
    // uploaded objects.
    QVector<QJsonObject> relatedDocuments(const QVector<BOMInfo>& documents,
                                          const QVector<TransResInfo>& uploaded) const;
    void showUploadFailures(const QVector<TransResInfo>& results, const QString& error) const;
    // One reference field's rows; false when a request or its reply failed (shown).
    bool loadRefRows(const QString& metaPrefix, const QString& dataUrl, const JsonRes& field,
                     QVector<CBasePropertyUnit>& rows);
    // The id the server keeps for a document's reference property `idKey`.
    static QString referenceId(const BOMInfo& document, const QString& idKey);

    CFuncQHttps transport;
    CFuncHttpsDataProcesser processer;
    CFunTransferFile* transfer = nullptr;
    bool m_submitting = false;
};
