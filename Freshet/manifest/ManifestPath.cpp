/*
 * Judges names taken from a manifest by their text alone, without looking at the disk.
 * FileManifest applies the checks while loading and gives up at the first name refused.
 */
#include "Freshet/manifest/ManifestPath.h"

#include <QRegularExpression>
#include <QStringList>

namespace ManifestPath {

namespace {

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

bool isDrive(const QString& component)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return drive.match(component).hasMatch();
}

} // namespace

bool isSafeRelativePath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('\\')) || hasControlCharacter(path))
        return false;
    QString rest = path.mid(1);
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    for (const QString& component : rest.split(QLatin1Char('\\'))) {
        // "/" counts as a separator as well, so "\a/../b" splits into "a", ".." and "b" and is
        // refused. A lone "\", a doubled separator or one at the end leaves an empty component.
        if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String("..")
            || isDrive(component))
            return false;
    }
    return true;
}

QString withSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool isUsableGroupName(const QString& name)
{
    // These characters would end the section header or split a key from its value too early.
    return !name.isEmpty() && !hasControlCharacter(name) && !name.contains(QLatin1Char('='))
           && !name.contains(QLatin1Char('[')) && !name.contains(QLatin1Char(']'));
}

} // namespace ManifestPath
