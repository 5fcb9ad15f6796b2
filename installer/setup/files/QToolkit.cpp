/*
 * Does the installer's file work: copying, keeping and restoring files, deleting, searching trees
 * and filling text templates. placeFile, keepCopy and restoreCopy share copyWithMode, which writes
 * a temporary file beside the target and renames it over, so a failure midway leaves the old
 * target in place. Templates are found by findInTree and filled by writeFilledTemplate, which
 * reads UTF-8 or GBK and writes GBK with CRLF. The constructor fixes the program's folder and
 * derives the package root from it.
 */
#include "installer/setup/files/QToolkit.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/TextCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// An empty path stays empty; a slash would turn it into the root.
QString withTrailingSlash(const QString& folder)
{
    return folder.isEmpty() || isSeparator(folder.back()) ? folder : folder + QLatin1Char('/');
}

// Reads a file as the Windows build's text mode does: CRLF becomes LF.
std::optional<std::string> readTextBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // Line ends must be plain LF from here on, because writeFilledTemplate turns each LF into CRLF
    // and would otherwise double the carriage returns.
    bytes.replace("\r\n", "\n");
    return bytes.toStdString();
}

std::optional<QString> decodeUtf8OrGbk(const std::string& bytes)
{
    using kelto::win::TextCodec;
    // UTF-8 goes first because GBK text rarely forms valid UTF-8, while UTF-8 bytes often pass as
    // GBK and would come out as wrong characters.
    std::optional<std::string> text = kelto::win::decodeText(bytes, TextCodec::Utf8);
    if (!text)
        text = kelto::win::decodeText(bytes, TextCodec::Gbk);
    if (!text)
        return std::nullopt;
    return QString::fromStdString(*text);
}

} // namespace

QToolkit& QToolkit::instance()
{
    static QToolkit toolkit(QCoreApplication::applicationDirPath());
    return toolkit;
}

QToolkit::QToolkit(const QString& appDir) : appDir(appDir), packageRoot(packageRootOf(appDir)) {}

// Cuts the path before its first level named "common": "/pkg/common/platform" gives "/pkg/". In
// "/mycommon/x" the match does not start a level and is passed over, so the program's own folder
// is the root.
QString QToolkit::packageRootOf(const QString& appDir)
{
    const QString path = withTrailingSlash(appDir);
    const QString common = QStringLiteral("common/");
    for (int at = path.indexOf(common); at >= 0; at = path.indexOf(common, at + 1)) {
        if (at == 0 || isSeparator(path.at(at - 1)))
            return path.left(at);
    }
    return path;
}

QFileDevice::Permissions QToolkit::modeOf(const QString& path)
{
    // The "user" bits say what this process may do, and setting them would
    // set the owner's.
    return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

bool QToolkit::copyWithMode(const QString& source, const QString& target, QString* error)
{
    auto fail = [error](const QString& path, const QString& cause) {
        if (error)
            *error = path + QStringLiteral(": ") + cause;
        return false;
    };
    QFile from(source);
    if (!QFileInfo(source).isFile())
        return fail(source, QCoreApplication::translate("QToolkit", "not a file"));
    if (!from.open(QIODevice::ReadOnly))
        return fail(source, from.errorString());
    // Created in the target's folder because a rename works only within one file system. Until the
    // end it removes itself, so the early returns leave no part file behind.
    QTemporaryFile part(QFileInfo(target).path() + QStringLiteral("/.kelto-part-XXXXXX"));
    if (!part.open())
        return fail(target, part.errorString());
    constexpr qint64 kChunk = 1 << 20;
    while (!from.atEnd()) {
        // Read in pieces of 1 MiB, so a large file is not held in memory whole.
        const QByteArray bytes = from.read(kChunk);
        if (from.error() != QFileDevice::NoError)
            return fail(source, from.errorString());
        // Flushing here brings out a full disk while the old target is still untouched.
        if (part.write(bytes) != bytes.size() || !part.flush())
            return fail(target, part.errorString());
    }
    // Set before the rename, so the target appears with its final mode; a temporary file starts
    // out readable by its owner only.
    if (!part.setPermissions(modeOf(source)))
        return fail(target, part.errorString());
    part.close();
    if (!renameOver(part.fileName(), target, error))
        return false;
    // The rename has used up the temporary name, so nothing is left to remove.
    part.setAutoRemove(false);
    return true;
}

bool QToolkit::renameOver(const QString& from, const QString& to, QString* error)
{
    // std::rename replaces an existing file on POSIX systems, whereas QFile::rename refuses to.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = to + QStringLiteral(": ") + QString::fromStdString(std::generic_category().message(errno));
    return false;
}

bool QToolkit::placeFile(const QString& source, const QString& target, QString* error) const
{
    return copyWithMode(source, target, error);
}

bool QToolkit::keepCopy(const QString& file, const QString& copy, QString* error) const
{
    // exists() follows links and misses a dangling one, hence the second test. Refusing here
    // protects the first copy, which a second call would replace with a later state of the file.
    if (QFileInfo::exists(copy) || QFileInfo(copy).isSymLink()) {
        if (error)
            *error = copy + QStringLiteral(": ") + QCoreApplication::translate("QToolkit", "a kept copy is already there");
        return false;
    }
    return copyWithMode(file, copy, error);
}

bool QToolkit::restoreCopy(const QString& copy, const QString& target, QString* error) const
{
    // A target with the same mode and bytes is left alone. A link does not count as restored, even
    // with equal contents, because the copy puts a real file in its place.
    if (QFileInfo(target).isFile() && !QFileInfo(target).isSymLink() && modeOf(copy) == modeOf(target)) {
        QFile kept(copy);
        QFile current(target);
        if (kept.size() == current.size() && kept.open(QIODevice::ReadOnly) && current.open(QIODevice::ReadOnly)
            && kept.readAll() == current.readAll())
            return true;
    }
    return copyWithMode(copy, target, error);
}

bool QToolkit::makePath(const QString& folder) const
{
    return QDir().mkpath(folder);
}

// Removes the folder itself and only when it is empty; a missing or filled folder counts as
// success. Clearing nested folders therefore needs calls from the deepest one upwards.
bool QToolkit::removeEmptyDirTree(const QString& folder) const
{
    const QDir dir(folder);
    if (!dir.exists())
        return true;
    // Hidden and system entries count as contents, so rmdir is not tried on a folder that only
    // looks empty.
    if (!dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return true;
    return QDir().rmdir(folder);
}

bool QToolkit::deleteFile(const QString& file, QString* error) const
{
    QFile doomed(file);
    // A dangling link is still there to be deleted, though exists() denies it.
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
        return true;
    if (doomed.remove())
        return true;
    if (error)
        *error = doomed.errorString();
    return false;
}

bool QToolkit::copyAndAppend(const QString& target, const QString& extra, const QString& base) const
{
    // QFile::copy does not overwrite, so an old target has to go first.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return false;
    // With a base the target becomes base plus extra; without one it is a copy of extra alone.
    if (QFileInfo(base).isFile())
        return QFile::copy(base, target) && appendFile(target, extra);
    if (target.isEmpty())
        return false;
    return QFileInfo(extra).isFile() && QFile::copy(extra, target);
}

// Bytes are appended as they are: a GBK file stays GBK.
bool QToolkit::appendFile(const QString& target, const QString& extra) const
{
    QFile from(extra);
    QFile to(target);
    if (!from.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = from.readAll();
    return to.open(QIODevice::WriteOnly | QIODevice::Append) && to.write(bytes) == bytes.size() && to.flush();
}

// For a matching folder, found is that folder; for a matching file, it is the folder holding it.
// Looking for "a.txt" below "/p" and meeting "/p/sub/a.txt" gives "/p/sub/".
bool QToolkit::findInTree(QString& found, const QString& folder, const QString& name) const
{
    if (!dirExists(folder))
        return false;
    const QString listed = withTrailingSlash(folder);
    // Folders are listed before files, so a match deeper down wins over a file at this level.
    for (const QFileInfo& entry : listEntries(listed, QDir::Dirs | QDir::Files)) {
        if (isSvnName(entry.fileName()))
            continue;
        const bool sameName = entry.fileName().compare(name, Qt::CaseInsensitive) == 0;
        if (entry.isDir()) {
            if (sameName) {
                found = listed + entry.fileName() + QLatin1Char('/');
                return true;
            }
            // Linked folders can match by name but are not entered, which keeps a link to a parent
            // from causing endless recursion.
            if (isWalkableFolder(entry) && findInTree(found, listed + entry.fileName(), name))
                return true;
        } else if (sameName) {
            found = listed;
            return true;
        }
    }
    return false;
}

// Adds to the counter without resetting it, so the caller sets the starting value and can sum
// several folders.
void QToolkit::dirSize(const QString& folder, qint64* counter) const
{
    for (const QFileInfo& entry : listEntries(folder, QDir::Files))
        *counter += entry.size();
    for (const QFileInfo& entry : listEntries(folder, QDir::Dirs)) {
        if (isWalkableFolder(entry))
            dirSize(entry.filePath(), counter);
    }
}

// "/opt/app/x" appends "/", "/opt/" and "/opt/app/", parents first; the part after the last
// separator is left out.
void QToolkit::ancestorPaths(QStringList& paths, const QString& path)
{
    for (int i = 0; i < path.size(); ++i) {
        if (isSeparator(path.at(i)))
            paths.append(path.left(i + 1));
    }
}

void QToolkit::fileNameOf(QString& name, const QString& path)
{
    // Without a separator both searches give -1, and mid(0) returns the whole path.
    const int last = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    name = path.mid(last + 1);
}

bool QToolkit::fillTemplate(QString& outPath, const QString& outputName, const QString& templateName,
                            const QString& folder, const Replacements& replacements) const
{
    QString found;
    if (!findInTree(found, folder, templateName) || !writeFilledTemplate(found + templateName, found + outputName,
                                                                         replacements))
        return false;
    // Set only after the file is written, so a failure leaves the caller's path unchanged.
    outPath = found + outputName;
    return true;
}

bool QToolkit::fillTemplateAt(const QString& output, const QString& templateName, const QString& folder,
                              const Replacements& replacements) const
{
    QString found;
    return findInTree(found, folder, templateName) && writeFilledTemplate(found + templateName, output, replacements);
}

bool QToolkit::writeFilledTemplate(const QString& templatePath, const QString& output,
                                   const Replacements& replacements)
{
    const std::optional<std::string> bytes = readTextBytes(templatePath);
    const std::optional<QString> decoded = bytes ? decodeUtf8OrGbk(*bytes) : std::nullopt;
    if (!decoded)
        return false;
    QString text = *decoded;
    // The replacements run one after another, so a value put in early is itself searched for later
    // placeholders; their order matters.
    for (const auto& [placeholder, value] : replacements)
        text.replace(placeholder, value, Qt::CaseSensitive);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // One character without a GBK form makes the encoding fail, and nothing is written;
    // charactersOutsideGbk names such characters.
    const std::optional<std::string> gbk = kelto::win::encodeText(text.toStdString(), kelto::win::TextCodec::Gbk);
    return gbk && kelto::win::writeFileAtomically(output.toStdString(), *gbk);
}

QString QToolkit::charactersOutsideGbk(const QString& text)
{
    QString outside;
    // Going by code points keeps a surrogate pair together as one character.
    for (const uint code : text.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        if (!kelto::win::encodeText(character.toStdString(), kelto::win::TextCodec::Gbk) && !outside.contains(character))
            outside += character;
    }
    return outside;
}

QFileInfoList QToolkit::listEntries(const QString& folder, QDir::Filters kinds)
{
    // The fixed sorting makes searches give the same result whatever order the file system uses.
    return QDir(folder).entryInfoList(kinds | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name);
}

bool QToolkit::isWalkableFolder(const QFileInfo& entry)
{
    // isDir() follows links, so links must be ruled out separately.
    return entry.isDir() && !entry.isSymLink();
}

bool QToolkit::dirExists(const QString& folder)
{
    return QFileInfo(folder).isDir();
}

bool QToolkit::sameContents(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!first.atEnd()) {
        const QByteArray bytes = first.read(kChunk);
        // An empty piece before the end means a failed read; without this test, two failed reads
        // would compare as equal.
        if (bytes.isEmpty() || bytes != second.read(kChunk))
            return false;
    }
    return true;
}

bool QToolkit::fileExists(const QString& path)
{
    return QFileInfo::exists(path);
}

bool QToolkit::isSvnName(const QString& name)
{
    return name.compare(QLatin1String(".svn"), Qt::CaseInsensitive) == 0;
}
