<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CFunTransferFile</name>
    <message>
        <source>Pares Result Error</source>
        <translation>解析结果出错</translation>
    </message>
    <message>
        <source>A file transfer is already running</source>
        <translation>已有文件传输正在进行</translation>
    </message>
    <message>
        <source>Not every file was transferred</source>
        <translation>并非所有文件都已传输</translation>
    </message>
    <message>
        <source>No result for the file</source>
        <translation>该文件没有传输结果</translation>
    </message>
</context>
<context>
    <name>CFuncHttpsDataProcesser</name>
    <message>
        <source>Request Error :</source>
        <translation>请求错误：</translation>
    </message>
    <message>
        <source>Analysis  Error !</source>
        <translation>解析错误！</translation>
    </message>
    <message>
        <source>Result Error :</source>
        <translation>结果错误：</translation>
    </message>
    <message>
        <source>HTTP_ERROR_MSG_RESULT</source>
        <translation>服务器的回复中没有结果代码。</translation>
    </message>
</context>
<context>
    <name>CMyBottomButView</name>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CMyPasswordLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
</context>
<context>
    <name>CfunLanguageManager</name>
    <message>
        <source>Parse Language Setting File Error!</source>
        <translation>解析语言设置文件出错！</translation>
    </message>
    <message>
        <source>Language File Not Exist!</source>
        <translation>语言文件不存在！</translation>
    </message>
    <message>
        <source>Install Translator Fail!</source>
        <translation>安装翻译失败！</translation>
    </message>
    <message>
        <source>confing Error</source>
        <translation>配置错误</translation>
    </message>
</context>
<context>
    <name>DlgAbout</name>
    <message>
        <source>About Draxel</source>
        <translation>关于 Draxel</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Platform Name:</source>
        <translation>平台名称：</translation>
    </message>
    <message>
        <source>Platform Version:</source>
        <translation>平台版本：</translation>
    </message>
    <message>
        <source>Plugin Name:</source>
        <translation>插件名称：</translation>
    </message>
    <message>
        <source>Plugin Version:</source>
        <translation>插件版本：</translation>
    </message>
</context>
<context>
    <name>DlgConfimTips</name>
    <message>
        <source>ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DlgErrorTipTable</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Error  tips!</source>
        <translation>错误提示！</translation>
    </message>
</context>
<context>
    <name>DlgExitConfirm</name>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Exit </source>
        <translation>退出 </translation>
    </message>
    <message>
        <source>Minimize to tray</source>
        <translation>最小化到托盘</translation>
    </message>
    <message>
        <source>Direct exit</source>
        <translation>直接退出</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Not show again</source>
        <translation>不再显示</translation>
    </message>
</context>
<context>
    <name>DlgMessageBox</name>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Ques</source>
        <translation>询问</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DlgProgressBar</name>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Validate failed :</source>
        <translation>校验失败：</translation>
    </message>
    <message>
        <source>Meta item does not be empty</source>
        <translation>元数据项不能为空</translation>
    </message>
    <message>
        <source>the property</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>cannot be empty</source>
        <translation>不能为空</translation>
    </message>
</context>
<context>
    <name>QToolTips</name>
    <message>
        <source>Tips:</source>
        <translation>提示：</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>路径：</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
</context>
</TS>
