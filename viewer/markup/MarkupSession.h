#pragma once
#include "platform/drawkit/db/ObjectId.h"

#include <QString>

#include <map>
#include <set>
#include <vector>

namespace kelto::drawkit {
class Database;
}

// What markup brought into the open drawing: for each markup file merged,
// its marks and the records they needed (text styles, line types, blocks),
// and what the drawing held of its own when it was opened. A file merged
// again replaces its earlier merge, so its marks never show twice, and every
// merge's records are known until the drawing is saved without them.
class MarkupSession {
public:
    // The drawing just opened: what it holds on markup layers is its own.
    void begin(const kelto::drawkit::Database& drawing);
    // Merges the marks of the markup file `path` into `drawing`: each markup
    // layer the file holds marks on takes the file's marks in place of the
    // drawing's (what an earlier merge brought and what was drawn there),
    // and what an earlier merge of the same file brought is taken back. An
    // error text (empty when none), with whether the file could not be read
    // at all; a merge that failed halfway is taken back whole.
    QString merge(kelto::drawkit::Database& drawing, const QString& path, bool* unreadable);
    // The drawing as it is saved, layer "0" made current. Once markup came
    // in after the drawing was opened (merged, or drawn on a markup layer),
    // or while it is `shown`, every mark and markup layer goes, with every
    // record a merge brought in; otherwise what the drawing held of its own
    // stays.
    void strip(kelto::drawkit::Database& drawing, bool shown);
    // Forgets every merge and what the drawing held (it is gone).
    void clear();

    // The marks of every merge, in merge order.
    std::vector<kelto::drawkit::ObjectId> markIds() const;

private:
    struct Merge {
        std::vector<kelto::drawkit::ObjectId> marks;
        std::vector<kelto::drawkit::ObjectId> records;
    };
    void takeBack(kelto::drawkit::Database& drawing, const QString& path);
    // The drawing's marks on every markup layer `markup` holds marks on.
    static std::vector<kelto::drawkit::ObjectId> marksReplacedBy(const kelto::drawkit::Database& markup,
                                                                const kelto::drawkit::Database& drawing);
    bool cameIn(const kelto::drawkit::Database& drawing) const;
    // Whether `visit` holds for a mark or markup layer of `drawing`.
    template <typename Visit>
    static bool anyMarkup(const kelto::drawkit::Database& drawing, Visit visit);

    // By the markup file's path as the caller named it.
    std::map<QString, Merge> m_merges;
    // The order files were merged in.
    std::vector<QString> m_order;
    // The marks and markup layers the drawing held when it was opened.
    std::set<kelto::drawkit::ObjectId> m_own;
};
