/*
 * Fills the viewer's toolbar from a fixed table of command ids and texts, with the icons coming
 * from ToolbarIcons. The constructor sets the icon size and then loads the buttons.
 */
#include "viewer/app/CLookwellBar.h"

#include "viewer/app/ToolbarIcons.h"

#include <QSize>

CLookwellBar::CLookwellBar(QWidget* parent) : CMyToolBar(QStringLiteral("Standard"), parent)
{
    setObjectName(QStringLiteral("toolbar%1").arg(kResourceId));
    setIconSize(QSize(ToolbarIcons::kSize, ToolbarIcons::kSize));
    loadButtons(resource(), &ToolbarIcons::icon);
}

const std::vector<CMyToolBar::Button>& CLookwellBar::resource()
{
    // The order is part of the interface, because the frame switches buttons by their place
    // counted from 0: ten buttons take 0 to 9, a separator 10, and 57607 stands at 11, which is
    // PrintButton. A row inserted above shifts the values of Place.
    static const std::vector<Button> buttons = {
        {57601, "打开文件。\n打开文件"},
        {32798, "切换图纸空间。\n切换图纸空间"},
        {32799, "显示/不显示审签过程信息。\n显示/不显示圈阅过程信息"},
        {32814, "区域放大\n区域放大"},
        {211, "放大\n放大"},
        {32809, "缩小\n缩小"},
        {32813, "还原\n最合适显示"},
        {32811, "平移\n移动"},
        {32772, "动态缩放\n动态缩放"},
        {32774, "放弃\n放弃操作"},
        {kSeparator, ""},
        {57607, "打印\n打印"},
        {57609, "打印预览\n打印预览"},
        {32777, "打印设置\n页面设置"},
        {kSeparator, ""},
        {32780, "直线\n画直线"},
        {32783, "随意画线\n随意画线"},
        {32788, "画圆\n画圆"},
        {32785, "增加文字标注\n增加文字标注"},
        {32787, "修改文字标注\n修改文字标注"},
        {32786, "删除选择对象\n删除选择对象"},
        {32797, "设置标注颜色\n设置标注颜色"},
        {32781, "保存圈阅信息\n保存圈阅信息"},
        {32782, ""},
        {32789, "签章\n签章"},
        {32804, "PDF预览\nPDF预览"},
    };
    return buttons;
}
