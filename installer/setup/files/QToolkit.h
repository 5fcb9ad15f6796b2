#pragma once
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The installer's file operations and the package root, the folder that holds
// "Bootpad", "doc/", "common/" and "plugin/". The installer runs from the
// package's "common/platform/bin/", so the root is its folder cut before
// "common/". Paths use "/"; "\" is accepted wherever a path is split.
class QToolkit {
public:
    using Replacements = QList<QPair<QString, QString>>;

    // The instance of the running installer, made on first use.
    static QToolkit& instance();
    // `appDir` is the installer's folder without a trailing "/".
    explicit QToolkit(const QString& appDir);
    virtual ~QToolkit() = default;

    // `appDir` up to its first folder named exactly "common", with a trailing
    // "/"; the whole of `appDir` and a "/" when it has none.
    static QString packageRootOf(const QString& appDir);

    // The three copies of an install run. None changes its source; each
    // writes a temporary file beside the target and renames it over the
    // target, so a failed copy leaves the target as it was, and gives its
    // cause in `error`.
    //
    // Places a package file (or a generated one) at `target`, replacing
    // what is there, even a read-only file; the copy gets the source's mode.
    bool placeFile(const QString& source, const QString& target, QString* error = nullptr) const;
    // Keeps a copy of `file`, about to change, at `copy` with its bytes and
    // mode. A kept copy is never written over: false when `copy` is there.
    bool keepCopy(const QString& file, const QString& copy, QString* error = nullptr) const;
    // Puts a kept copy back at `target`, bytes and mode; a target that
    // already has both is left alone.
    bool restoreCopy(const QString& copy, const QString& target, QString* error = nullptr) const;
    // Renames `from` to `to`, replacing a file there, within one file
    // system; false with "<to>: <cause>" in `error`.
    static bool renameOver(const QString& from, const QString& to, QString* error = nullptr);
    // One of the three copy jobs.
    using CopyJob = bool (QToolkit::*)(const QString&, const QString&, QString*) const;
    // A file's permission bits (owner, group, others).
    static QFileDevice::Permissions modeOf(const QString& path);
    bool makePath(const QString& folder) const;
    // Removes the folder only when it holds nothing at all, hidden entries
    // included. False only when an empty folder could not be removed.
    bool removeEmptyDirTree(const QString& folder) const;
    // Removes a file (read-only too) or a link; true when it is gone or was
    // not there, else false with the cause in `error`.
    bool deleteFile(const QString& file, QString* error = nullptr) const;
    // `target` := the bytes of `base` followed by the bytes of `extra` when
    // `base` exists, else a copy of `extra`.
    bool copyAndAppend(const QString& target, const QString& extra, const QString& base) const;
    // Looks for a file or folder named `name` (without regard to case) below
    // `folder`, folders first, passing over ".svn" folders and hidden entries.
    // `found` := the folder holding the file, or the found folder itself, with
    // a trailing "/".
    bool findInTree(QString& found, const QString& folder, const QString& name) const;
    // Adds the sizes of the files below `folder`, at any depth, to `counter`.
    void dirSize(const QString& folder, qint64* counter) const;
    // Every prefix of `path` that ends at a separator, shortest first.
    static void ancestorPaths(QStringList& paths, const QString& path);
    static void fileNameOf(QString& name, const QString& path);
    // Fills the template found below `folder`: placeholders replaced in list
    // order, written GBK with CRLF line ends as `outputName` beside the
    // template; `outPath` names the written file. A template that is not
    // UTF-8 is read as GBK. False when the template is missing or unreadable,
    // or when the text cannot be written in GBK.
    bool fillTemplate(QString& outPath, const QString& outputName, const QString& templateName,
                      const QString& folder, const Replacements& replacements) const;
    // As fillTemplate, written to `output` instead of beside the template.
    bool fillTemplateAt(const QString& output, const QString& templateName, const QString& folder,
                        const Replacements& replacements) const;
    static bool dirExists(const QString& folder);
    static bool fileExists(const QString& path);
    // Whether both files can be read and hold the same bytes.
    static bool sameContents(const QString& a, const QString& b);
    static bool isSvnName(const QString& name);
    // The characters of `text` that GBK, the code page of the AutoCAD menu
    // and LISP files, cannot carry; empty when it carries them all.
    static QString charactersOutsideGbk(const QString& text);
    // A folder's files and folders as the Windows build lists them: folders
    // first, then by name; no hidden entries, no "." and "..".
    static QFileInfoList listEntries(const QString& folder, QDir::Filters kinds = QDir::Dirs | QDir::Files);
    // A folder reached through a link is not walked: a link back up the tree
    // would make the walk endless.
    static bool isWalkableFolder(const QFileInfo& entry);

    QString appDir;
    QString packageRoot;

private:
    static bool copyWithMode(const QString& source, const QString& target, QString* error);
    bool appendFile(const QString& target, const QString& extra) const;
    static bool writeFilledTemplate(const QString& templatePath, const QString& output,
                                    const Replacements& replacements);
};
