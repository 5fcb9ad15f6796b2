#pragma once
#include "tools/plmsim/Json.h"
#include "tools/plmsim/RecordStore.h"
#include "tools/plmsim/ReplyCatalog.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <rapidjson/pointer.h>

namespace kelto::plmsim {

// A test of what plmsim builds from its recorded replies: the catalog and the
// record store as the server loads them.
class RecordedDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_catalog.load(kelto::testing::sourceDir() + "/tools/plmsim/data/replies", error)) << error;
        m_store = std::make_unique<RecordStore>(m_catalog);
    }

    // The text at the JSON pointer in a reply; "<missing>" when absent.
    static std::string textAt(const std::string& reply, const char* pointer)
    {
        rapidjson::Document document;
        EXPECT_TRUE(parseJson(reply, document)) << reply;
        const rapidjson::Value* value = rapidjson::Pointer(pointer).Get(document);
        if (!value)
            return "<missing>";
        return value->IsString() ? value->GetString() : compactJson(*value);
    }

    ReplyCatalog m_catalog;
    std::unique_ptr<RecordStore> m_store;
};

} // namespace kelto::plmsim
