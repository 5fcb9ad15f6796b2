#pragma once
#include "foundation/CDocPropertyEnum.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Where each server file of a download goes: the object it is fetched as (its
// "url" on FastDFS storage, otherwise "<attachmentId>/<shadowLinkCode>/<name>.<format>")
// and the local path "<folder>/<name>.<format>". An empty format adds no dot
// to either, as an upload of a file without extension names it.
//
// Names come from the server, so a file whose name is no plain file name of
// the folder is refused instead of planned. One local path takes one file: a
// file listed twice is fetched once, and two different files meant for one
// path clash.
class DownloadPlan {
public:
    struct Item {
        QString remoteName;
        QString localPath;
        bool operator==(const Item& other) const
        {
            return remoteName == other.remoteName && localPath == other.localPath;
        }
    };

    // `byUrl`: the storage fetches files by their "url" (FastDFS).
    DownloadPlan(QString folder, bool byUrl);

    // Plans the file, or refuses it, or notes the clash it makes.
    void add(const DocFileMap& file);

    // The downloads, in the order their files were added.
    const QVector<Item>& items() const { return m_items; }
    // The refused files, as they were given.
    const DocFileList& refused() const { return m_refused; }
    // The local paths that different files would be written to, each once.
    const QStringList& clashes() const { return m_clashes; }
    // Whether the file is among the planned downloads.
    bool holds(const DocFileMap& file) const;
    QString localPathOf(const DocFileMap& file) const;

    // The file's "name" and "format" make one plain file name: neither holds
    // "/", "\" or a NUL character, and the name is not empty, "." or "..".
    static bool hasPlainName(const DocFileMap& file);
    // "<name>.<format>", or the name alone when the format is empty.
    static QString fileNameOf(const DocFileMap& file);

private:
    Item itemOf(const DocFileMap& file) const;

    QString m_folder;
    bool m_byUrl;
    QVector<Item> m_items;
    DocFileList m_refused;
    QStringList m_clashes;
};
