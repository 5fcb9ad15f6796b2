/*
 * Checks lookup by class id with a recording control; each test unregisters the id, because the
 * registry outlives it.
 */
#include "platform/viewerctl/ViewerControlFactory.h"
#include "platform/viewerctl/testsupport/RecordingControl.h"

#include <gtest/gtest.h>

namespace {

using kelto::viewerctl::ControlScript;
using kelto::viewerctl::RecordingControl;
using kelto::viewerctl::ViewerControlFactory;

const QString& kClassId = kelto::viewerctl::kLookwellClassId;

TEST(ViewerControlFactory, MakesARegisteredClassByItsIdInAnyCase)
{
    const auto script = std::make_shared<ControlScript>();
    RecordingControl::registerUnder(kClassId, script);
    QWidget host;
    // Both host and the returned pointer own the control; declared after host, control is
    // destroyed first and detaches itself.
    const auto control = ViewerControlFactory::create(kClassId.toLower(), &host);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), &host);
    EXPECT_EQ(script->control, control.get());
    ViewerControlFactory::unregisterClass(kClassId);
    EXPECT_EQ(ViewerControlFactory::create(kClassId, &host), nullptr);
}

TEST(ViewerControlFactory, AnUnknownClassIdGivesNone)
{
    // With one class registered, a miss is due to the id.
    RecordingControl::registerUnder(kClassId, std::make_shared<ControlScript>());
    // The last id is the registered one without braces, so the whole text must match.
    for (const char* id : {"", "{00000000-0000-0000-0000-000000000000}", "66049B29-4D85-4A41-A463-8529CB157D4F"})
        EXPECT_EQ(ViewerControlFactory::create(QLatin1String(id), nullptr), nullptr) << id;
    ViewerControlFactory::unregisterClass(kClassId);
}

} // namespace
