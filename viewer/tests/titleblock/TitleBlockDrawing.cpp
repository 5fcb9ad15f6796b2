/*
 * Gives a test its own copy of a fixture drawing to edit, and shows the outcome from two sides.
 * The lookups by tag read the database in memory, so they see an edit at once. The saved listings
 * come from ezdxf and see only the file at savedPath, so saveAndCompare, or a direct writeFile to
 * that path, has to run before savedInserts or savedImages.
 */
#include "TitleBlockDrawing.h"

#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/geometry/EntityExtents.h"
#include "platform/drawkit/tests/EzdxfCheck.h"
#include "platform/drawkit/text/TextEntity.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>

using namespace kelto::drawkit;

namespace kelto::viewer::test {

namespace {

// Upper-case digits without a prefix, 0x2F giving "2F": the result is a text key that must equal
// the handle word in ezdxfCheck's output.
std::string hex(std::uint64_t handle)
{
    std::ostringstream out;
    out << std::uppercase << std::hex << handle;
    return out.str();
}

// Throws rather than returning null, because the constructor calls it while initialising members
// and the editor is then built on the dereferenced database.
std::unique_ptr<Database> read(const std::string& path)
{
    DrawingError error;
    std::unique_ptr<Database> database = Database::readFile(path, &error);
    if (!database)
        throw std::runtime_error("drawing " + path + " unreadable: " + error.message);
    return database;
}

QString noModuleFolder()
{
    return QString::fromStdString(kelto::testing::sourceDir() + "/viewer/tests/fixtures/none");
}

} // namespace

std::string fixture(const std::string& name)
{
    return kelto::testing::sourceDir() + "/viewer/tests/fixtures/" + name;
}

TitleBlockDrawing::TitleBlockDrawing(const std::string& name, const std::string& uiConfig)
    : TitleBlockDrawing(fixture(name), name, uiConfig)
{
}

// Depends on the declaration order of the members: the folder comes before the copy written into
// it, the copy before the database read from it, and the database before the editor, whose
// initialiser in the header dereferences it.
TitleBlockDrawing::TitleBlockDrawing(const std::string& source, const std::string& copyName,
                                     const std::string& uiConfig)
    : m_source(source),
      m_copy(m_dir.write(copyName, kelto::testing::readFile(source))),
      m_database(read(m_copy)),
      m_config(noModuleFolder())
{
    m_config.setSignConfig(QString::fromStdString(fixture(uiConfig)));
    m_editor.setDrawingPath(QString::fromStdString(m_copy));
}

// Tags compare with case here, unlike the editor's keys, so "DWG_NO" and "dwg_no" can be checked
// apart. With no match the list is empty and attribute() throws from at(0).
std::vector<ObjectId> TitleBlockDrawing::attributes(const std::string& tag)
{
    std::vector<ObjectId> found;
    for (const ObjectId entity : m_database->entities(m_database->modelSpace())) {
        const BlockReference reference(*m_database, entity);
        if (!reference.isValid())
            continue;
        for (const ObjectId attribute : reference.attributes()) {
            if (TextEntity(*m_database, attribute).tag() == tag)
                found.push_back(attribute);
        }
    }
    return found;
}

std::string TitleBlockDrawing::text(const std::string& tag)
{
    return TextEntity(*m_database, attribute(tag)).text();
}

double TitleBlockDrawing::widthFactor(const std::string& tag)
{
    return TextEntity(*m_database, attribute(tag)).widthFactor();
}

double TitleBlockDrawing::shownWidth(const std::string& tag)
{
    return EntityExtents(*m_database, &m_metrics).of(attribute(tag)).width();
}

TitleBlockDrawing::Changes TitleBlockDrawing::saveAndCompare()
{
    const std::string saved = savedPath();
    DrawingError error;
    EXPECT_TRUE(m_database->writeFile(saved, &error)) << error.message;
    std::map<std::string, std::string> tagOfHandle;
    for (const ObjectId entity : m_database->entities(m_database->modelSpace())) {
        const BlockReference reference(*m_database, entity);
        for (const ObjectId attribute : reference.isValid() ? reference.attributes() : std::vector<ObjectId>{})
            tagOfHandle[hex(m_database->object(attribute)->handle())] = TextEntity(*m_database, attribute).tag();
    }
    Changes changes;
    std::istringstream lines(kelto::drawkit::test::ezdxfCheck({"compare", m_source, saved}));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string verb, type, handle;
        words >> verb >> type >> handle;
        // A line starting "changed ATTRIB 2F" adds the tag known for handle 2F, and attributes
        // sharing a tag become one entry. A changed attribute with an unknown handle goes to the
        // other findings instead of being dropped.
        if (verb == "changed" && type == "ATTRIB" && tagOfHandle.count(handle))
            changes.attributeTags.insert(tagOfHandle[handle]);
        else
            changes.other.push_back(line);
    }
    return changes;
}

std::string TitleBlockDrawing::savedInserts() const
{
    return kelto::drawkit::test::ezdxfCheck({"inserts", savedPath()});
}

std::string TitleBlockDrawing::savedImages() const
{
    return kelto::drawkit::test::ezdxfCheck({"images", savedPath()});
}

} // namespace kelto::viewer::test
