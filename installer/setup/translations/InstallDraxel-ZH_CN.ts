<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CommonThread</name>
    <message>
        <source>Creating directory:</source>
        <translation>创建目录：</translation>
    </message>
    <message>
        <source>Copy file:</source>
        <translation>复制文件：</translation>
    </message>
    <message>
        <source>File copy failed:</source>
        <translation>文件复制失败：</translation>
    </message>
    <message>
        <source>Source File:</source>
        <translation>源文件：</translation>
    </message>
    <message>
        <source>Dest File:</source>
        <translation>目标文件：</translation>
    </message>
    <message>
        <source>Delete file:</source>
        <translation>删除文件：</translation>
    </message>
    <message>
        <source>Delete directory:</source>
        <translation>删除目录：</translation>
    </message>
    <message>
        <source>Regedit file:</source>
        <translation>注册文件：</translation>
    </message>
    <message>
        <source>Register file:</source>
        <translation>反注册文件：</translation>
    </message>
    <message>
        <source>Install registry:</source>
        <translation>写入注册表：</translation>
    </message>
    <message>
        <source>Registe registry:</source>
        <translation>注册卸载信息：</translation>
    </message>
    <message>
        <source>add registry:</source>
        <translation>添加注册表项：</translation>
    </message>
    <message>
        <source>Write registry key</source>
        <translation>写入注册表键值</translation>
    </message>
    <message>
        <source>Uninstall registry:</source>
        <translation>删除注册表：</translation>
    </message>
    <message>
        <source>Registe registry key</source>
        <translation>删除注册表键值</translation>
    </message>
    <message>
        <source>delete registry:</source>
        <translation>删除注册表项：</translation>
    </message>
    <message>
        <source>Could not remove:</source>
        <translation>无法删除：</translation>
    </message>
    <message>
        <source>The run was asked to stop.</source>
        <translation>运行已被要求停止。</translation>
    </message>
</context>
<context>
    <name>InstallComponent</name>
    <message>
        <source>Kelto</source>
        <translation>Kelto</translation>
    </message>
    <message>
        <source>AutoCAD integration</source>
        <translation>AutoCAD 集成</translation>
    </message>
    <message>
        <source>Kelto platform</source>
        <translation>Kelto 平台</translation>
    </message>
    <message>
        <source>Merrow Soft</source>
        <translation>Merrow 软件</translation>
    </message>
    <message>
        <source>SolidWorks integration</source>
        <translation>SolidWorks 集成</translation>
    </message>
    <message>
        <source>Merrow Software</source>
        <translation>Merrow 软件</translation>
    </message>
</context>
<context>
    <name>InstallRollback</name>
    <message>
        <source>Could not keep a copy of:</source>
        <translation>无法保留以下文件的副本：</translation>
    </message>
</context>
<context>
    <name>QPageComponent</name>
    <message>
        <source>Install now</source>
        <translation>立即安装</translation>
    </message>
    <message>
        <source>UnInstall now</source>
        <translation>立即卸载</translation>
    </message>
    <message>
        <source>Install options</source>
        <translation>安装选项</translation>
    </message>
    <message>
        <source>UnInstall options</source>
        <translation>卸载选项</translation>
    </message>
    <message>
        <source>Please select the Kelto you want to install</source>
        <translation>请选择要安装的 Kelto 组件</translation>
    </message>
    <message>
        <source>Please select the Kelto you want to uninstall</source>
        <translation>请选择要卸载的 Kelto 组件</translation>
    </message>
    <message>
        <source>Choose Source Directory</source>
        <translation>选择安装目录</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please choose an absolute installation folder</source>
        <translation>请选择一个绝对路径的安装目录</translation>
    </message>
    <message>
        <source>The installation folder cannot hold these characters, which the AutoCAD menu and LISP files (written in GBK) cannot carry:</source>
        <translation>安装目录不能包含以下字符，AutoCAD 菜单和 LISP 文件（以 GBK 编码写入）无法容纳这些字符：</translation>
    </message>
    <message>
        <source>The installation folder cannot hold these characters, which would end the folder&apos;s name in the AutoCAD LISP file:</source>
        <translation>安装目录不能包含以下字符，它们会在 AutoCAD LISP 文件中截断目录名：</translation>
    </message>
</context>
<context>
    <name>QPageInstalling</name>
    <message>
        <source>Installing, please wait</source>
        <translation>正在安装，请稍候</translation>
    </message>
    <message>
        <source>The installation is complete</source>
        <translation>安装完成</translation>
    </message>
    <message>
        <source>UnInstalling, please wait</source>
        <translation>正在卸载，请稍候</translation>
    </message>
</context>
<context>
    <name>QPageModify</name>
    <message>
        <source>Please select some of the installation or uninstall operations</source>
        <translation>请选择安装或卸载操作</translation>
    </message>
    <message>
        <source>Add/Install</source>
        <translation>添加/安装</translation>
    </message>
    <message>
        <source>UnInstall</source>
        <translation>卸载</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
</context>
<context>
    <name>QRegsvr32</name>
    <message>
        <source>regsvr32 not found: %1</source>
        <translation>找不到 regsvr32：%1</translation>
    </message>
    <message>
        <source>no temporary folder for regsvr32&apos;s messages</source>
        <translation>没有可用于 regsvr32 消息的临时目录</translation>
    </message>
    <message>
        <source>regsvr32 did not start: %1</source>
        <translation>regsvr32 无法启动：%1</translation>
    </message>
    <message>
        <source>regsvr32 did not end within %1 s: %2</source>
        <translation>regsvr32 未在 %1 秒内结束：%2</translation>
    </message>
    <message>
        <source>regsvr32 was ended by signal %1</source>
        <translation>regsvr32 被信号 %1 结束</translation>
    </message>
    <message>
        <source>regsvr32 failed with code %1</source>
        <translation>regsvr32 失败，返回码 %1</translation>
    </message>
</context>
<context>
    <name>QToolkit</name>
    <message>
        <source>not a file</source>
        <translation>不是文件</translation>
    </message>
    <message>
        <source>a kept copy is already there</source>
        <translation>保留的副本已存在</translation>
    </message>
</context>
<context>
    <name>QtDlgSetwise</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>There may be the following situations that cause the installation of Kelto:</source>
        <translation>以下情况可能导致无法安装 Kelto：</translation>
    </message>
    <message>
        <source>1. The installation package file of Kelto is missing</source>
        <translation>1. Kelto 安装包文件缺失</translation>
    </message>
    <message>
        <source>2. There is no CAD software that matches Kelto installed in the system.</source>
        <translation>2. 系统中没有安装与 Kelto 匹配的 CAD 软件。</translation>
    </message>
    <message>
        <source>Installation directory not found</source>
        <translation>未找到安装目录</translation>
    </message>
    <message>
        <source>Please wait until the operation has ended</source>
        <translation>请等待当前操作结束</translation>
    </message>
</context>
<context>
    <name>QtInstallContent</name>
    <message>
        <source>Install options</source>
        <translation>安装选项</translation>
    </message>
    <message>
        <source>File path</source>
        <translation>文件路径</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>Install now</source>
        <translation>立即安装</translation>
    </message>
    <message>
        <source>Please select the Kelto you want to install</source>
        <translation>请选择要安装的 Kelto 组件</translation>
    </message>
    <message>
        <source>Component description</source>
        <translation>组件说明</translation>
    </message>
    <message>
        <source>Choose file location</source>
        <translation>选择文件位置</translation>
    </message>
    <message>
        <source>Kelto will be installed on your computer, if you want to install this product in another location, click Browse</source>
        <translation>Kelto 将安装到您的计算机上，如需安装到其他位置，请点击“浏览”</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Space required for local installation source:</source>
        <translation>本地安装源所需空间：</translation>
    </message>
    <message>
        <source>Total required drive space:</source>
        <translation>驱动器总空间：</translation>
    </message>
    <message>
        <source>Available drive space:</source>
        <translation>驱动器可用空间：</translation>
    </message>
</context>
<context>
    <name>QtInstallLicense</name>
    <message>
        <source>Read Merrow Kelto Installation License Agreement</source>
        <translation>阅读 Merrow Kelto 安装许可协议</translation>
    </message>
    <message>
        <source>I accept the terms of this agreement</source>
        <translation>我接受此协议的条款</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
</context>
<context>
    <name>SetwiseClass</name>
    <message>
        <source>Setwise</source>
        <translation>Setwise 安装程序</translation>
    </message>
</context>
<context>
    <name>ThreadInstallParser</name>
    <message>
        <source>Collect Components</source>
        <translation>收集组件</translation>
    </message>
    <message>
        <source>Installation Information</source>
        <translation>安装信息</translation>
    </message>
    <message>
        <source>The component you selected failed to install, please try to reinstall</source>
        <translation>您选择的组件安装失败，请尝试重新安装</translation>
    </message>
    <message>
        <source>A link stands where the installation must put a file; it is left as it is:</source>
        <translation>安装需要放置文件的位置是一个链接，已保持原样：</translation>
    </message>
</context>
<context>
    <name>ThreadInstaller</name>
    <message>
        <source>Start installing Kelto component information...</source>
        <translation>开始安装 Kelto 组件信息...</translation>
    </message>
    <message>
        <source>The components you selected have been installed</source>
        <translation>您选择的组件已安装完成</translation>
    </message>
    <message>
        <source>The component you selected failed to install, please try to reinstall</source>
        <translation>您选择的组件安装失败，请尝试重新安装</translation>
    </message>
    <message>
        <source>Everything this installation had changed has been taken back.</source>
        <translation>本次安装所做的全部更改均已撤销。</translation>
    </message>
    <message>
        <source>These changes could not be taken back:</source>
        <translation>以下更改未能撤销：</translation>
    </message>
    <message>
        <source>Taking back what this installation changed...</source>
        <translation>正在撤销本次安装所做的更改...</translation>
    </message>
</context>
<context>
    <name>ThreadParser</name>
    <message>
        <source>The installation package lacks the file:</source>
        <translation>安装包缺少文件：</translation>
    </message>
    <message>
        <source>No temporary folder for the files made from templates</source>
        <translation>没有可用于模板生成文件的临时目录</translation>
    </message>
    <message>
        <source>Could not make a file from the template:</source>
        <translation>无法从模板生成文件：</translation>
    </message>
    <message>
        <source>The installation package lacks the folder:</source>
        <translation>安装包缺少目录：</translation>
    </message>
</context>
<context>
    <name>ThreadUninstallParser</name>
    <message>
        <source>Collecting component</source>
        <translation>正在收集组件</translation>
    </message>
    <message>
        <source>uninstall information...</source>
        <translation>卸载信息...</translation>
    </message>
    <message>
        <source>The component you selected failed to uninstall</source>
        <translation>您选择的组件卸载失败</translation>
    </message>
</context>
<context>
    <name>ThreadUninstaller</name>
    <message>
        <source>Installing CAD component information...</source>
        <translation>正在处理 CAD 组件信息...</translation>
    </message>
    <message>
        <source>The components you selected have been uninstalled</source>
        <translation>您选择的组件已卸载完成</translation>
    </message>
    <message>
        <source>The component you selected failed to uninstall</source>
        <translation>您选择的组件卸载失败</translation>
    </message>
    <message>
        <source>These files changed after the installation and were left as they are:</source>
        <translation>以下文件在安装后已被更改，已保持原样：</translation>
    </message>
</context>
</TS>
