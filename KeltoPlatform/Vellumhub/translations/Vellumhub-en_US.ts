<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CFunTransferFile</name>
    <message>
        <source>Pares Result Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A file transfer is already running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not every file was transferred</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No result for the file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFuncHttpsDataProcesser</name>
    <message>
        <source>Request Error :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analysis  Error !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result Error :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTTP_ERROR_MSG_RESULT</source>
        <translation>The server&apos;s reply carries no result code.</translation>
    </message>
</context>
<context>
    <name>CMyBottomButView</name>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMyPasswordLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CfunLanguageManager</name>
    <message>
        <source>Parse Language Setting File Error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language File Not Exist!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install Translator Fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>confing Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgAbout</name>
    <message>
        <source>About Draxel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Platform Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Platform Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plugin Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plugin Version:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgConfimTips</name>
    <message>
        <source>ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgErrorTipTable</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error  tips!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgExitConfirm</name>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize to tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direct exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not show again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgMessageBox</name>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ques</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgProgressBar</name>
    <message>
        <source>cancel</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Meta item does not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the property</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QToolTips</name>
    <message>
        <source>Tips:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tips</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
