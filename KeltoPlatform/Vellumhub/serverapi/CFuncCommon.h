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
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

class BOMInfoNode;
class CBasePropertyEnum;
class CFunTransferFile;
class TransferProgressWindow;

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

    // What came of a submission of documents with their files.
    enum class FilesSubmission {
        Related, // the server related the uploaded files
        NothingToUpload, // no document had a local file to upload (shown)
        Failed, // shown to the user, or cancelled by the user
    };

    // Uploads the local files of the documents, points their entries at the
    // stored objects and relates them to the documents on the server. The
    // records passed in stay unchanged. Every failure has been shown to the
    // user. The progress window's cancel (or close) stops the uploads: the
    // submission then fails quietly, with nothing related. Once the uploads
    // are done the window offers no cancel, as the relation request cannot be
    // taken back. A document whose last relation request failed (its answer
    // may have been lost after the server stored the files) has its stored
    // files read again first, so that the new upload replaces them instead of
    // standing beside them.
    FilesSubmission submitDocsWithFiles(const QVector<BOMInfo>& documents);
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
    // The kind of the reference behind a reference field: the control type
    // code of a tree or a list reference, 0 for any other. False when the
    // request or its reply failed (shown).
    bool queryRefKind(const QString& metaPrefix, const JsonRes& field, int& kind);
    // The rows of the field's tree (`tree`) or list reference, a tree's in
    // pre-order with its root first. False when the request or its reply
    // failed (shown).
    bool queryRefRows(const QString& dataUrl, const JsonRes& field, bool tree, QVector<CBasePropertyUnit>& rows);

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
    // One upload of a submission: the document (its index in the submission)
    // and the entry (its place in the document's file list) it is made for.
    // Its place in the plan is its index in the transfer's queue.
    struct PlannedUpload {
        int document;
        int file;
        QString localPath;
        QString remoteName;
    };
    // The stored object's name of each uploaded entry, by document and place.
    using StoredNames = QMap<QPair<int, int>, QString>;

    CFuncCommon();

    // Creates the file transfer on first use and configures it from the
    // session; false (shown) when the storage configuration is refused.
    bool ensureTransfer();
    // The uploads of the documents' local files, in queue order.
    static QVector<PlannedUpload> planUploads(const QVector<BOMInfo>& documents);
    // Queues the plan and runs it; false when an upload failed or the user
    // cancelled in `progress`. `uploaded` gets the stored names.
    bool runUploads(const QVector<PlannedUpload>& plan, const TransferProgressWindow& progress, StoredNames& uploaded,
                    QString& error, QVector<TransResInfo>& results);
    // The documents of the relation request, each entry pointing at the
    // object uploaded for that very entry (two documents may name one file).
    QVector<QJsonObject> relatedDocuments(const QVector<BOMInfo>& documents, const StoredNames& uploaded) const;
    // Takes the server's stored files of each document whose last relation
    // failed into its record; false when they could not be read (shown).
    bool readStoredFilesAgain(QVector<BOMInfo>& documents);
    // One reference field's rows; false when a request or its reply failed (shown).
    bool loadRefRows(const QString& metaPrefix, const QString& dataUrl, const JsonRes& field,
                     QVector<CBasePropertyUnit>& rows);
    // The id the server keeps for a document's reference property `idKey`.
    static QString referenceId(const BOMInfo& document, const QString& idKey);

    CFuncQHttps transport;
    CFuncHttpsDataProcesser processer;
    CFunTransferFile* transfer = nullptr;
    bool m_submitting = false;
    // The ids of documents whose last relation request did not succeed.
    QSet<QString> m_unsettledDocuments;
};
