#pragma once
#include "tools/plmsim/EbomLinks.h"
#include "tools/plmsim/RecordReplies.h"
#include "tools/plmsim/RelationRoutes.h"

#include <QString>

#include <memory>
#include <string>

// The replies the analyzer tests read: plmsim's recorded replies and the
// replies it builds from its data files, as plmsim serves them.
class ReplyFixtures {
public:
    static const ReplyFixtures& instance();

    const kelto::plmsim::RecordReplies& records() const { return *m_records; }
    const kelto::plmsim::RelationRoutes& relations() const { return *m_relations; }
    const kelto::plmsim::EbomLinks& ebomLinks() const { return *m_ebomLinks; }
    // A recorded reply by kind and file name.
    QString recorded(const std::string& kind, const std::string& name) const;
    // The success reply whose "data" is a data file of plmsim (a path below
    // its data folder), or the value at the JSON pointer `pointer` in it.
    static QString dataFileReply(const std::string& path, const char* pointer = nullptr);

private:
    ReplyFixtures();

    kelto::plmsim::ReplyCatalog m_catalog;
    std::unique_ptr<kelto::plmsim::RecordStore> m_store;
    std::unique_ptr<kelto::plmsim::RecordReplies> m_records;
    std::unique_ptr<kelto::plmsim::RelationRoutes> m_relations;
    std::unique_ptr<kelto::plmsim::EbomLinks> m_ebomLinks;
};

// The recorded replies of the shared fixtures.
inline const kelto::plmsim::RecordReplies& records()
{
    return ReplyFixtures::instance().records();
}

// Text of a reply built by plmsim.
inline QString replyText(const std::string& reply)
{
    return QString::fromStdString(reply);
}
