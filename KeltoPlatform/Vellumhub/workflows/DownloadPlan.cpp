/*
 * Turns server file descriptions into pairs of remote name and local path, sorting each added file
 * into planned, refused, repeated or clashing. The name check runs before a path is built, and the
 * local path then decides whether a file is new to the plan. Later queries rebuild the same pair
 * from the file and compare it with the planned ones.
 */
#include "workflows/DownloadPlan.h"

namespace {

bool holdsSeparatorOrNul(const QString& text)
{
    return text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) || text.contains(QChar(0));
}

QString fileValue(const DocFileMap& file, const char* key)
{
    return file.value(QLatin1String(key));
}

} // namespace

DownloadPlan::DownloadPlan(QString folder, bool byUrl) : m_folder(std::move(folder)), m_byUrl(byUrl)
{
}

bool DownloadPlan::hasPlainName(const DocFileMap& file)
{
    const QString name = fileValue(file, "name");
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // The format is checked too, because it is appended to the name and could carry a separator
    // into the path.
    return !holdsSeparatorOrNul(name) && !holdsSeparatorOrNul(fileValue(file, "format"));
}

QString DownloadPlan::fileNameOf(const DocFileMap& file)
{
    const QString format = fileValue(file, "format");
    const QString name = fileValue(file, "name");
    return format.isEmpty() ? name : name + QLatin1Char('.') + format;
}

DownloadPlan::Item DownloadPlan::itemOf(const DocFileMap& file) const
{
    const QString remote = m_byUrl ? fileValue(file, "url")
                                   : fileValue(file, "attachmentId") + QLatin1Char('/')
            + fileValue(file, "shadowLinkCode") + QLatin1Char('/') + fileNameOf(file);
    return {remote, m_folder + QLatin1Char('/') + fileNameOf(file)};
}

void DownloadPlan::add(const DocFileMap& file)
{
    if (!hasPlainName(file)) {
        m_refused.append(file);
        return;
    }
    const Item item = itemOf(file);
    for (const Item& planned : qAsConst(m_items)) {
        if (planned.localPath != item.localPath)
            continue;
        // If "a.pdf" is planned from object X, adding X again changes nothing, while object Y for
        // the same path records a clash and X stays planned.
        if (planned.remoteName != item.remoteName && !m_clashes.contains(item.localPath))
            m_clashes.append(item.localPath);
        return;
    }
    m_items.append(item);
}

bool DownloadPlan::holds(const DocFileMap& file) const
{
    // Both halves of the pair must match, so the later file of a clash is not held although its
    // local path is planned.
    return hasPlainName(file) && m_items.contains(itemOf(file));
}

QString DownloadPlan::localPathOf(const DocFileMap& file) const
{
    return itemOf(file).localPath;
}
