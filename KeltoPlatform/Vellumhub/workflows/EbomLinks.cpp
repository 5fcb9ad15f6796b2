/*
 * Appends a server link to the delete list after a linear scan finds no listed link with the same
 * bomLinkId.
 */
#include "workflows/EbomLinks.h"

#include <algorithm>

void EbomLinks::addRemoved(const Link& link)
{
    const QString linkId = link.value(QStringLiteral("bomLinkId"));
    const bool listed = std::any_of(removed.cbegin(), removed.cend(), [&linkId](const Link& known) {
        return known.value(QStringLiteral("bomLinkId")) == linkId;
    });
    if (!listed)
        removed.append(link);
}
