/*
 * Checks the link a tip builds from its text, what a click on that link opens, and the tip's way
 * into the screen corner and out again. Link texts come from a table, and the click test redirects
 * file URLs to a recorder, so no file manager starts. The movement runs in the event loop, so its
 * test waits for a condition with a limit of five seconds.
 */
#include "testing/WaitUntil.h"
#include "widgets/QToolTips.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QUrl>

#include "SkinFolder.h"

namespace widgets_tests {
namespace {

using kelto::testing::waitUntil;
using ToolTips = SkinFolder;

// `text` goes into the tip; `caption` and `target` are what its label must show. The target is
// written unescaped here and escaped by the test.
struct LinkCase {
    const char* name;
    const char* text;
    const char* caption;
    const char* target;
};

class TipLink : public SkinFolder, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(TipLink, LinksTheFolderOrTheText)
{
    QToolTips tip(GetParam().text);
    auto* label = tip.findChild<QLabel*>("m_label");
    ASSERT_NE(label, nullptr);
    // The target appears twice, as the link address and as the visible text, escaped both times.
    // /tmp/a"b<c> becomes /tmp/a&quot;b&lt;c&gt;, so its quote cannot end the href attribute.
    const QString expected = QString(GetParam().caption) + " <a style=\"color: white;\" href=\"" + QString(GetParam().target).toHtmlEscaped()
        + "\">" + QString(GetParam().target).toHtmlEscaped() + "</a>";
    EXPECT_EQ(label->text(), expected);
}

// With forward slashes the last part is cut off: "C:/work/part.dwg" links "C:/work", and
// "/home/user/" links "/home/user". The rows without a forward slash keep their whole text under
// "Tips:".
INSTANTIATE_TEST_SUITE_P(QToolTips, TipLink,
    ::testing::Values(LinkCase{"path", "C:/work/part.dwg", "Path:", "C:/work"},
                      LinkCase{"plainText", "User login Succeed!", "Tips:", "User login Succeed!"},
                      LinkCase{"trailingSlash", "/home/user/", "Path:", "/home/user"},
                      LinkCase{"backslashesOnly", "C:\\work\\part.dwg", "Tips:", "C:\\work\\part.dwg"},
                      LinkCase{"markupIsEscaped", "/tmp/a\"b<c>/x.dwg", "Path:", "/tmp/a\"b<c>"}),
    CaseName());

// Records the URLs the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Called by name through the meta-object system, so it has to stay a slot with a QUrl
    // parameter.
    void open(const QUrl& url) { opened << url; }
};

TEST_F(ToolTips, ClickingTheLinkOpensTheFolder)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    QToolTips tip("/tmp/work/part.dwg");
    auto* label = tip.findChild<QLabel*>("m_label");
    emit label->linkActivated("/tmp/work");
    // Removed ahead of the ASSERT, which returns on failure and would skip the cleanup.
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0], QUrl::fromLocalFile("/tmp/work"));
}

TEST_F(ToolTips, RisesToTheWorkAreaCornerThenLeavesAndCloses)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QToolTips tip("User login Succeed!");
    EXPECT_EQ(tip.size(), QSize(297, 58));
    EXPECT_EQ(tip.pos(), QPoint(area.x() + area.width() - 297, area.y() + area.height())) << "starts below";
    tip.show();

    // On a work area of 1920 x 1040 at (0, 0) the tip starts at (1623, 1040) and rests at (1623,
    // 972), 10 pixels above the lower edge.
    const QPoint up(area.x() + area.width() - 297, area.y() + area.height() - 58 - 10);
    EXPECT_TRUE(waitUntil([&] { return tip.pos() == up; }, std::chrono::seconds(5)));

    // Leave now instead of after the rest.
    QMetaObject::invokeMethod(&tip, "closeAnimation");
    EXPECT_TRUE(waitUntil([&] { return !tip.isVisible(); }, std::chrono::seconds(5)));
    EXPECT_EQ(tip.pos().y(), area.y() + area.height());
}

} // namespace
} // namespace widgets_tests

#include "ToolTipsTest.moc"
