#pragma once
#include "foundation/CBasePropertyEnum.h"

#include <QList>
#include <QMap>
#include <QString>

// A file of a document: text keys such as "url", "fileType" ("2" marks the
// main file), "IsLocalFile", "name", "format", "fileFullName"; a missing key
// reads as the empty text.
using DocFileMap = QMap<QString, QString>;
using DocFileList = QList<DocFileMap>;

// The property collection of a document, with its files and the files the
// server reports as deleted.
class CDocPropertyEnum : public CBasePropertyEnum {
public:
    CDocPropertyEnum() = default;

    // The pending-submission flag; true after construction.
    bool flag() const { return m_flag; }
    void setFlag(bool flag) { m_flag = flag; }

    // Empties both file lists; properties, flags and mode stay.
    void resetFiles();
    void addFile(const DocFileMap& file) { m_files.append(file); }
    void addDeletedFile(const DocFileMap& file) { m_deletedFiles.append(file); }
    // Removes the first file whose "url" equals the given file's.
    void removeFile(const DocFileMap& file);
    DocFileList getFiles() const { return m_files; }
    DocFileList getDeletedFiles() const { return m_deletedFiles; }
    // Files held by the server ("IsLocalFile" "false" in any case) / on the
    // workstation ("true"); files without the key are in neither.
    void getCloudFiles(DocFileList& out) const;
    void getLocalFiles(DocFileList& out) const;
    DocFileList getCloudFiles() const;
    // The "url" of the main file; empty without one.
    QString mainFileUrl() const;
    // The main file; `out` is untouched when there is none.
    void mainFile(DocFileMap& out) const;
    // The main file, or an empty map.
    DocFileMap mainFile() const;
    // Some file has `key` with `value`, ignoring case.
    bool hasFileWith(const QString& key, const QString& value) const;

    // The property merge, then, for another document collection, the file
    // merge: files of this collection drop their twins (same "fileType",
    // "name", "IsLocalFile" and "format") from the incoming files and are
    // themselves dropped when their full name ("fileFullName", else "url")
    // is empty; the incoming files left are appended.
    void merge(const CBasePropertyEnum& other, const MergeOptions& options) override;

private:
    DocFileList filesWhere(const QString& key, const QString& value) const;
    const DocFileMap* findMainFile() const;
    void mergeFiles(DocFileList incoming);

    bool m_flag = true;
    DocFileList m_files;
    DocFileList m_deletedFiles;
};
