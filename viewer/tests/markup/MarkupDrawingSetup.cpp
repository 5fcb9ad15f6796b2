/*
 * Sets up an in-memory drawing for a reviewer and runs markup commands on it by name. The drawing
 * and the scripted input are joined in one context, so a test queues its input first, then runs
 * the command and looks at the entities it left in model space. The kit is started and the
 * reviewer's layer made current before any command can run. Other helpers add an annotation scale,
 * put lines on chosen layers and save the drawing for outside checks.
 */
#include "MarkupDrawingSetup.h"

#include "platform/drawkit/command/CommandStack.h"
#include "platform/drawkit/db/Dictionary.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/db/KitError.h"
#include "platform/drawkit/db/ValueText.h"
#include "testing/TestPaths.h"
#include "viewer/markup/MarkupLayers.h"

using kelto::drawkit::Database;
using kelto::drawkit::Dictionary;
using kelto::drawkit::GroupPair;
using kelto::drawkit::ObjectId;

namespace kelto::viewer::test {

namespace {

// Returns the named dictionary under the owner and makes it only if it is not there, so existing
// entries are kept. A new one is linked both ways: it carries the owner's handle, and the parent
// gets the entry by which find will see it next time.
ObjectId ownedDictionary(Database& drawing, ObjectId owner, const std::string& name)
{
    Dictionary parent(drawing, owner);
    if (const ObjectId found = parent.find(name))
        return found;
    const ObjectId made = drawing.appendObject({GroupPair(0, "DICTIONARY"), GroupPair(100, "AcDbDictionary"),
                                                GroupPair(281, "1")},
                                               drawing.object(owner)->handle());
    parent.set(name, made);
    return made;
}

} // namespace

std::string viewerFixture(const std::string& name)
{
    return kelto::testing::sourceDir() + "/viewer/tests/fixtures/" + name;
}

// Adds a scale and makes it current. For "1:100" the paper units are 1 and the drawing units 100,
// a factor of 100.
void setAnnotationScale(Database& drawing, const std::string& name, double paperUnits, double drawingUnits)
{
    using kelto::drawkit::ValueText::fromReal;
    const ObjectId list = ownedDictionary(drawing, drawing.rootDictionary(), "ACAD_SCALELIST");
    const ObjectId scale = drawing.appendObject(
        {GroupPair(0, "SCALE"), GroupPair(100, "AcDbScale"), GroupPair(70, "0"), GroupPair(300, name),
         GroupPair(140, fromReal(paperUnits)), GroupPair(141, fromReal(drawingUnits)), GroupPair(290, "0")},
        drawing.object(list)->handle());
    Dictionary(drawing, list).set("A0", scale);
    const ObjectId variables = ownedDictionary(drawing, drawing.rootDictionary(), "AcDbVariableDictionary");
    // CANNOSCALE refers to the scale by its name, not by handle or by the key "A0", so group 1
    // here must equal the scale's group 300.
    const ObjectId current = drawing.appendObject({GroupPair(0, "DICTIONARYVAR"), GroupPair(100, "DictionaryVariables"),
                                                   GroupPair(280, "0"), GroupPair(1, name)},
                                                  drawing.object(variables)->handle());
    Dictionary(drawing, variables).set("CANNOSCALE", current);
}

// The context takes the raw drawing pointer, so m_drawing has to be initialised before it.
MarkupCommandRun::MarkupCommandRun(const QString& reviewer)
    : m_drawing(Database::createNew("AC1018")), m_context(m_drawing.get(), m_input)
{
    m_state.startKit();
    m_state.setReviewer(reviewer);
    const std::string layer = MarkupLayers::layerName(reviewer).toStdString();
    m_drawing->addLayer(layer, 1);
    // The header value is stored as encoded text, while addLayer takes the plain name.
    m_drawing->setHeaderValue("$CLAYER", 8, m_drawing->encodeText(layer));
}

// Gives an empty string on success and the kit's error text on failure, so comparing with "" shows
// the reason. Exceptions of other types pass through to the test.
std::string MarkupCommandRun::run(const std::string& name)
{
    try {
        kelto::drawkit::CommandStack::global().execute(name, m_context);
    } catch (const kelto::drawkit::KitError& error) {
        return error.description();
    }
    return {};
}

std::vector<ObjectId> MarkupCommandRun::entities(const std::string& type) const
{
    std::vector<ObjectId> found;
    for (const ObjectId id : m_drawing->entities(m_drawing->modelSpace())) {
        if (m_drawing->object(id)->isType(type))
            found.push_back(id);
    }
    return found;
}

// Adds the layer first if it is missing, so that the line never refers to an undefined one.
ObjectId MarkupCommandRun::lineOn(const std::string& layer)
{
    if (!m_drawing->findRecord("LAYER", layer))
        m_drawing->addLayer(layer, 1);
    return m_drawing->appendEntity(m_drawing->modelSpace(),
                                   kelto::drawkit::EntityFactory::line({m_drawing->encodeText(layer), 256}, {0, 0, 0}, {1, 1, 0}));
}

// Returns the path written, or an empty string if writing failed.
std::string MarkupCommandRun::save(const std::string& name)
{
    const std::string path = m_folder.file(name);
    kelto::drawkit::DrawingError error;
    if (!m_drawing->writeFile(path, &error))
        return {};
    return path;
}

} // namespace kelto::viewer::test
