#pragma once
#include <QList>
#include <QMap>
#include <QString>

// What one link search found of the server's EBOM for the lines of the save
// wizard's tree. The lines themselves carry the links found for them; this
// value holds what the submission needs besides: whether every parent's
// links could be read, and the server's links of earlier submissions to
// children the drawing no longer shows, which the next post deletes. An EBOM
// is posted only on a complete search: without it, lines the server already
// holds would be added again and links it should drop would stay.
struct EbomLinks {
    using Link = QMap<QString, QString>;

    // Every parent of the tree had its links read.
    bool complete = false;
    // The links to delete, each once, in the order the server listed them.
    QList<Link> removed;

    // Adds `link` unless a link of the same id is listed already (a parent
    // met twice would otherwise turn one link into several delete lines).
    void addRemoved(const Link& link);
};
