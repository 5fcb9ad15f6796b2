/*
 * Builds the replies that the analyzer tests read, from plmsim's data folder in the source tree,
 * once per test process. The catalog has to be loaded first, since the record store and the reply
 * builders all take it, and the store, by reference or value in their constructors. Tests then ask
 * the shared instance for text. A failed load or lookup is recorded as a test failure and
 * execution goes on, so a missing file may show up as several failures.
 */
#include "ReplyFixtures.h"

#include "testing/TestPaths.h"
#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/Json.h"

#include <gtest/gtest.h>

#include <rapidjson/pointer.h>

namespace {

std::string dataFolder()
{
    return kelto::testing::sourceDir() + "/tools/plmsim/data";
}

} // namespace

const ReplyFixtures& ReplyFixtures::instance()
{
    // Built on the first call, so a load error is reported in whichever test asks first.
    static const ReplyFixtures fixtures;
    return fixtures;
}

ReplyFixtures::ReplyFixtures()
{
    std::string error;
    // A constructor cannot use the ASSERT macros, because they return from the function.
    EXPECT_TRUE(m_catalog.load(dataFolder() + "/replies", error)) << error;
    m_store = std::make_unique<kelto::plmsim::RecordStore>(m_catalog);
    rapidjson::Document classes;
    EXPECT_TRUE(kelto::plmsim::readJsonFile(dataFolder() + "/classify.json", classes, error)) << error;
    m_records = std::make_unique<kelto::plmsim::RecordReplies>(
        m_catalog, *m_store,
        kelto::plmsim::RecordReplies::Classes{kelto::plmsim::ClassPaths(kelto::plmsim::memberOf(classes, "psdm")),
                                              kelto::plmsim::ClassPaths(kelto::plmsim::memberOf(classes, "gds"))});
    m_relations = std::make_unique<kelto::plmsim::RelationRoutes>(m_catalog, *m_store);
    m_ebomLinks = std::make_unique<kelto::plmsim::EbomLinks>(m_catalog, *m_store);
}

QString ReplyFixtures::recorded(const std::string& kind, const std::string& name) const
{
    const std::string reply = m_records->named(kind, name, {});
    EXPECT_FALSE(reply.empty()) << "no recorded reply " << kind << "/" << name;
    return replyText(reply);
}

QString ReplyFixtures::dataFileReply(const std::string& path, const char* pointer)
{
    rapidjson::Document document;
    std::string error;
    EXPECT_TRUE(kelto::plmsim::readJsonFile(dataFolder() + "/" + path, document, error)) << error;
    // A null pointer argument selects the whole document; "/doc" selects the member "doc" of the
    // root.
    const rapidjson::Value* data = pointer ? rapidjson::Pointer(pointer).Get(document) : &document;
    if (!data) {
        ADD_FAILURE() << path << " has no " << pointer;
        // ADD_FAILURE does not leave the function, so the caller goes on with an empty reply.
        return {};
    }
    return replyText(kelto::plmsim::successReply(*data));
}
