/*
 * Builds the client's small dialogs and widgets with fixed texts and has the gallery take their
 * pictures. Plain widgets are stacked in a white host window and shot together, while the message
 * dialogs run modally and get their picture through an answerer that is told the name beforehand.
 * The overlay, progress and tip windows are shot directly and then stopped or closed. The groups
 * share nothing but the gallery, and each builds its own widgets.
 */
#include "WidgetScenes.h"

#include "Gallery.h"
#include "GalleryAnswerer.h"

#include "widgets/BaseCtrlOnlyLableTitleBar.h"
#include "widgets/CMyBottomButView.h"
#include "widgets/CMyIPCtrl.h"
#include "widgets/CMyLineEditWithBut2.h"
#include "widgets/CMyOnlyLableTitleBar.h"
#include "widgets/CMyPasswordLineEdit.h"
#include "widgets/CMyRoundShadowBGDlg.h"
#include "widgets/DlgConfimTips.h"
#include "widgets/DlgErrorTipTable.h"
#include "widgets/DlgExitConfirm.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/DlgMessageBox.h"
#include "widgets/DlgProgressBar.h"
#include "widgets/QToolTips.h"

#include <QApplication>
#include <QHostAddress>
#include <QLabel>
#include <QMovie>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A plain white window of the given width holding one widget, as a dialog's
// layout would.
class Host {
public:
    // Only the width is fixed; the height is left to the layout, so a host grows with the widgets
    // added to it.
    explicit Host(int width)
    {
        m_window.setStyleSheet(QStringLiteral("Host, QWidget#host { background: white; }"));
        m_window.setObjectName(QStringLiteral("host"));
        m_window.setAutoFillBackground(true);
        m_window.setFixedWidth(width);
        // Built with the window as parent, so the layout belongs to the window and must not be
        // deleted separately.
        m_layout = new QVBoxLayout(&m_window);
        m_layout->setContentsMargins(12, 12, 12, 12);
    }

    // Takes over a widget made with new: the layout makes it a child of the window, which deletes
    // it when the host goes. The pointer comes back with its own type, so the caller can go on
    // setting it up, but it is valid only as long as the host.
    template <typename W>
    W* add(W* widget)
    {
        m_layout->addWidget(widget);
        return widget;
    }

    QWidget& window() { return m_window; }

private:
    QWidget m_window;
    QVBoxLayout* m_layout;
};

void shootFrames(Gallery& gallery)
{
    CMyRoundShadowBGDlg base;
    base.resize(320, 180);
    gallery.shoot(base, QStringLiteral("frameless_base"));

    Host titles(460);
    auto* plain = titles.add(new CMyOnlyLableTitleBar);
    // The first bar gets no subtitle and the second gets one, so the two forms stand above each
    // other in one picture.
    plain->setTitle(QStringLiteral("Error  tips!"), QString());
    auto* withSub = titles.add(new CMyOnlyLableTitleBar);
    withSub->setTitle(QStringLiteral("Open From Cloud"), QStringLiteral("Tenant: 研发中心"));
    auto* labelOnly = titles.add(new BaseCtrlOnlyLableTitleBar);
    labelOnly->setTitle(QStringLiteral("About Draxel"));
    gallery.shoot(titles.window(), QStringLiteral("title_bars"));

    Host buttons(460);
    // Three rows for comparison: one as constructed, one with another text on the OK button, and
    // one with button 0 disabled.
    buttons.add(new CMyBottomButView);
    auto* renamed = buttons.add(new CMyBottomButView);
    renamed->setOkText(QStringLiteral("Download"));
    auto* disabled = buttons.add(new CMyBottomButView);
    disabled->setButtonEnabled(0, false);
    gallery.shoot(buttons.window(), QStringLiteral("bottom_button_rows"));
}

void shootMessages(Gallery& gallery)
{
    // One answerer serves all the dialogs below. A modal dialog holds up its caller until it is
    // closed, so no line after the call could shoot it while open. The picture's name is therefore
    // announced before each dialog, and every new dialog here needs its own expect call in front
    // of it.
    GalleryAnswerer answers(gallery);
    answers.expect(QStringLiteral("message_information"));
    DlgMessageBox::information(QString(), QStringLiteral("File SerInit Fail!"));
    answers.expect(QStringLiteral("message_question"));
    DlgMessageBox::question(QString(), QStringLiteral("Submit Fail!Did you want continue submit File?"));
    answers.expect(QStringLiteral("message_titled_long_chinese"));
    DlgMessageBox::information(QStringLiteral("confing Error"),
                               QStringLiteral("服务器返回：物料编码 WL-2024-000183 已存在，且处于“审核中”状态，"
                                              "不能再次提交。请在 PLM 中撤回审核后重试。\n"
                                              "Server said: the material code already exists and is under review."));
    answers.expect(QStringLiteral("message_server_markup_as_plain_text"));
    // Bold, link, entity and script markup in one text, so the picture shows whether the dialog
    // displays the characters as written or renders them.
    DlgMessageBox::information(QString(), QStringLiteral("<b>Not bold</b> <a href=\"https://example.invalid\">"
                                                         "no link</a> &amp; <script>x</script>"));

    answers.expect(QStringLiteral("confirm_logout"));
    DlgConfimTips tips;
    tips.setTipText(QStringLiteral("Logout window"), QStringLiteral("Do You Releally Want Logout?"));
    tips.exec();

    answers.expect(QStringLiteral("exit_confirm"));
    DlgExitConfirm exitConfirm;
    exitConfirm.exec();

    answers.expect(QStringLiteral("error_list"));
    // Connection, storage and missing-material messages in two languages, with markup in the last
    // one. The list has to be filled before exec, which returns only once the dialog is closed.
    DlgErrorTipTable errors;
    errors.setErrorList({QStringLiteral("A-1001.dwg:Upload file failed, connection reset"),
                         QStringLiteral("A-1002.dwg:文件上传失败：存储服务拒绝访问"),
                         QStringLiteral("Material [WL-000183] Not Exist"),
                         QStringLiteral("<b>markup</b> stays as written")});
    errors.exec();

    answers.expect(QStringLiteral("error_list_changed_values"));
    DlgErrorTipTable changed;
    // This run sets its own title; the error list above keeps the one the dialog starts with.
    changed.setTitle(QStringLiteral("Those value in cloud was changed,whould you continue to upload?"));
    changed.setErrorList({QStringLiteral("name: 支架 -> 支架组件"), QStringLiteral("material: Q235 -> Q345")});
    changed.exec();
}

void shootOverlay(Gallery& gallery)
{
    DlgLoading_Gen overlay;
    // One overlay is reused for kinds 0 to 5, so each start is paired with a stop before the next
    // kind. The frame is picked by whole-number division: a movie of 30 frames jumps to frame 10.
    // A kind whose label has no movie is shot without a jump.
    for (int kind = 0; kind <= 5; ++kind) {
        overlay.startLoading(nullptr, kind, false, false);
        // A frame from the middle of the animation, not the first one.
        if (auto* label = overlay.findChild<QLabel*>(QStringLiteral("m_movieLabel")); label && label->movie())
            label->movie()->jumpToFrame(label->movie()->frameCount() / 3);
        gallery.shoot(overlay, QStringLiteral("loading_kind_%1").arg(kind));
        overlay.stopLoading();
    }
    // The caption is set before the overlay starts, and the last argument is now true where the
    // loop passed false.
    overlay.setCaption(QStringLiteral("Requseting the tenant info,please wait!"), 500);
    overlay.startLoading(nullptr, 1, false, true);
    gallery.shoot(overlay, QStringLiteral("loading_with_caption"));
    overlay.stopLoading();
    overlay.setCaption(QStringLiteral("正在读取图纸数据，请稍候"), 500);
    // Kind 9 lies outside the 0 to 5 of the loop above; this picture is the one meant to show a
    // caption with no animation beside it.
    overlay.startLoading(nullptr, 9, false, true);
    gallery.shoot(overlay, QStringLiteral("loading_without_animation_caption_only"));
    overlay.stopLoading();

    DlgProgressBar progress(QStringLiteral("File Transfer"));
    // The range is set before the first value. One dialog then serves both pictures, at 1 and at
    // 64 of 100.
    progress.setMaximum(100);
    progress.setValue(1, QStringLiteral("Start Prepare Data!"));
    gallery.shoot(progress, QStringLiteral("progress_start"));
    progress.setValue(64, QStringLiteral("Start Translate File!"));
    gallery.shoot(progress, QStringLiteral("progress_midway"));
    progress.close();
}

void shootTips(Gallery& gallery)
{
    QToolTips login(QStringLiteral("User login Succeed!"));
    gallery.shoot(login, QStringLiteral("tray_tip_login"));
    // Closed before the next tip is made, so the two windows are not open together.
    login.close();
    QToolTips path(QStringLiteral("/home/designer/下载/A-1001 支架.dwg"));
    gallery.shoot(path, QStringLiteral("tray_tip_path"));
    path.close();
}

void shootLoginInputs(Gallery& gallery)
{
    Host inputs(420);
    // The caption labels become part of the picture and tell which widget the rows under them
    // show.
    inputs.add(new QLabel(QStringLiteral("CMyIPCtrl (empty, filled)")));
    inputs.add(new CMyIPCtrl)->setMinimumHeight(32);
    auto* filled = inputs.add(new CMyIPCtrl);
    filled->setMinimumHeight(32);
    filled->setIP(QHostAddress(QStringLiteral("192.168.10.254")));

    inputs.add(new QLabel(QStringLiteral("CMyPasswordLineEdit (just typed, masked)")));
    // The two password boxes differ in the number given to the constructor, 60000 here and 300
    // below, and only this one receives key presses later.
    auto* typing = inputs.add(new CMyPasswordLineEdit(nullptr, 60000));
    typing->setMinimumHeight(32);
    typing->setPassword(QStringLiteral("secr"));
    auto* masked = inputs.add(new CMyPasswordLineEdit(nullptr, 300));
    masked->setMinimumHeight(32);
    masked->setPassword(QStringLiteral("secret"));
    masked->setPlaceholderText(QStringLiteral("PassWord"));

    inputs.add(new QLabel(QStringLiteral("CMyLineEditWithBut2")));
    auto* url = inputs.add(new CMyLineEditWithBut2);
    url->setFixedHeight(40);
    url->setSubText(QStringLiteral("URL"), QStringLiteral("Test"));
    url->setText(QStringLiteral("https://plm.example.com:8443"));
    auto* empty = inputs.add(new CMyLineEditWithBut2);
    empty->setFixedHeight(40);
    empty->setSubText(QStringLiteral("服务器"), QStringLiteral("测试"));
    empty->setPlaceholderText(QStringLiteral("https://"));

    // The window has to be shown and active before the box can take the focus. The order show,
    // activate, focus, type matters, and the picture follows at once, while the last keys are
    // fresh.
    inputs.window().show();
    QApplication::setActiveWindow(&inputs.window());
    typing->setFocus();
    // With the cursor at the end, the typed "et" goes behind the "secr" set above and makes
    // "secret"; elsewhere it would land inside the text.
    typing->setCursorPosition(typing->text().size());
    QTest::keyClicks(typing, QStringLiteral("et"));
    gallery.shoot(inputs.window(), QStringLiteral("login_inputs"));
}

} // namespace

void shootWidgetScenes(Gallery& gallery)
{
    shootFrames(gallery);
    shootMessages(gallery);
    shootOverlay(gallery);
    shootTips(gallery);
    shootLoginInputs(gallery);
}
