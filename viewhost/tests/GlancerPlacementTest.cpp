// Glancer's window placement in the registry of the test's own folder.
#include "GlancerSession.h"

#include "platform/win/RegistryStore.h"
#include "viewhost/CGlancerDlg.h"
#include "viewhost/GlancerPlacement.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

namespace {

using kelto::win::RegistryData;
using kelto::win::RegistryRoot;
using kelto::win::RegistryStatus;

// Spelled out here instead of taken from GlancerPlacement, so a changed key there makes these
// tests fail.
constexpr char kKey[] = "SOFTWARE\\Ostrel\\Glancer";

// Reads the stored text past GlancerPlacement, so a mistake made alike in saving and loading
// cannot cancel itself out. The bracketed answers tell a missing value from one of another type.
std::string savedText(const char* name)
{
    RegistryData data;
    if (kelto::win::RegistryStore().readValue(RegistryRoot::CurrentUser, kKey, name, data) != RegistryStatus::Ok)
        return "(none)";
    const std::string* text = std::get_if<std::string>(&data);
    return text ? *text : "(not a string)";
}

// With no key yet the status reads as -1 and the rectangle is empty, so the dialog falls back to
// its template size.
TEST(GlancerPlacement, AFirstStartShowsTheTemplateSize)
{
    GlancerSession session;
    ASSERT_TRUE(session.start());
    CGlancerDlg* dialog = session.app().dialog();
    EXPECT_EQ(dialog->size(), CGlancerDlg::templateSize(dialog->font()));
    EXPECT_FALSE(dialog->isMaximized());
}

TEST(GlancerPlacement, MaximisedSavesThreeAndTheNextStartIsMaximised)
{
    GlancerSession session;
    ASSERT_TRUE(session.start());
    session.app().dialog()->showMaximized();
    // Taken before the close, and it is the maximised frame that is saved, not the size the window
    // had before.
    const QRect maximised = session.app().dialog()->frameGeometry();
    ASSERT_TRUE(session.close());
    EXPECT_EQ(savedText("Status"), "3");
    EXPECT_EQ(savedText("CX"), std::to_string(maximised.width()));
    EXPECT_EQ(savedText("CY"), std::to_string(maximised.height()));

    // The registry values outlive the restart, which is what the second start reads.
    session.restart();
    ASSERT_TRUE(session.start());
    EXPECT_TRUE(session.app().dialog()->isMaximized());
}

TEST(GlancerPlacement, MinimisedSavesNothing)
{
    GlancerSession session;
    ASSERT_TRUE(session.start());
    session.app().dialog()->showMinimized();
    ASSERT_TRUE(session.close());
    // Not even the key is made, so the next start behaves like a first one.
    EXPECT_EQ(kelto::win::RegistryStore().keyExists(RegistryRoot::CurrentUser, kKey), RegistryStatus::NotFound);
}

// setGeometry() places the area inside the frame, while the saved rectangle includes the frame.
// Comparing frames after the restart shows that the borders are not added a second time.
TEST(GlancerPlacement, ARestoredWindowComesBackWhereItWas)
{
    GlancerSession session;
    ASSERT_TRUE(session.start());
    session.app().dialog()->setGeometry(40, 50, 700, 500);
    const QRect window = session.app().dialog()->frameGeometry();
    ASSERT_TRUE(session.close());
    EXPECT_EQ(savedText("Status"), "1");
    EXPECT_EQ(savedText("X"), std::to_string(window.x()));

    session.restart();
    ASSERT_TRUE(session.start());
    CGlancerDlg* dialog = session.app().dialog();
    // Moving and sizing a window may take effect only after some events, hence the wait.
    EXPECT_TRUE(kelto::testing::waitUntil([&] { return dialog->frameGeometry() == window; }))
        << dialog->frameGeometry().x() << "," << dialog->frameGeometry().y() << " " << dialog->frameGeometry().width()
        << "x" << dialog->frameGeometry().height();
    EXPECT_FALSE(session.app().dialog()->isMaximized());
}

// Saves through GlancerPlacement directly, then checks the same width three ways: the stored text,
// the loaded rectangle and the frame of a dialog started from it.
TEST(GlancerPlacement, AWidthOf1024ReadsBack)
{
    GlancerSession session;
    GlancerPlacement placement;
    ASSERT_TRUE(placement.save(QRect(10, 20, 1024, 700), false));
    EXPECT_EQ(savedText("CX"), "1024");
    EXPECT_EQ(placement.load().window, QRect(10, 20, 1024, 700));
    ASSERT_TRUE(session.start());
    CGlancerDlg* dialog = session.app().dialog();
    EXPECT_TRUE(kelto::testing::waitUntil([&] { return dialog->frameGeometry().width() == 1024; }));
}

// Leading digits count, so "12abc" reads as 12, while "" and "junk" read as 0. Status is left out
// on purpose of the list: with the key present, a missing value reads as 0, not as the -1 of a
// missing key.
TEST(GlancerPlacement, ValuesThatAreNoNumbersReadAsZero)
{
    GlancerSession session;
    kelto::win::RegistryStore store;
    const std::pair<const char*, const char*> values[] = {
        {"X", "12abc"}, {"Y", ""}, {"CX", "junk"}, {"CY", "99999999999999"}};
    for (const auto& [name, text] : values)
        ASSERT_EQ(store.setValue(RegistryRoot::CurrentUser, kKey, name, std::string(text)), RegistryStatus::Ok);
    const GlancerPlacement::Saved saved = GlancerPlacement().load();
    EXPECT_EQ(saved.window.x(), 12);
    EXPECT_EQ(saved.window.y(), 0);
    EXPECT_EQ(saved.window.width(), 0);
    EXPECT_EQ(saved.status, 0);
    // Nothing to restore: the window keeps its template size.
    ASSERT_TRUE(session.start());
    // A width of 0 makes the saved rectangle empty, so even the readable X of 12 does not affect
    // the size.
    EXPECT_EQ(session.app().dialog()->size(), CGlancerDlg::templateSize(session.app().dialog()->font()));
}

} // namespace
