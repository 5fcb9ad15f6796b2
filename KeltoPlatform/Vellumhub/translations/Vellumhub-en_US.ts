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
        <source>The transfer was cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No result for the file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFuncCommon</name>
    <message>
        <source>File SerInit Fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Building Docs and Files RelationShip!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no valid upload file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doc and File RelationShip Bulid Fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UI Ref Analysis Fail:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UI Ref Result Fail:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupport UI type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data Ref Analysis Fail:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data Ref Result Fail:</source>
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
    <name>CLifeStaValidator</name>
    <message>
        <source>Validate failed :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current LifeStatus not support Current action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current LifeStatus Query Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current LifeStatus Analyze Error!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMyACADControler</name>
    <message>
        <source>The system setting &quot;%1&quot; is missing or empty, so the drawing cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AutoCAD does not offer the editing of one material and its document.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMyAdptCtrlButton</name>
    <message>
        <source>NULL</source>
        <translation type="unfinished"></translation>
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
    <name>CMyMultiPageBottom2</name>
    <message>
        <source>row/page</source>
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
    <name>DlgEditPage</name>
    <message>
        <source>EDIT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File SerInit Fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lok DownLoad File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unfold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DownLoad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ver Rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expand all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file download Permission,Please check!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Download Success!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file name could leave the download folder; it is not downloaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Several different files would be written to this file; nothing is downloaded</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TransferProgressWindow</name>
    <message>
        <source>File Transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Prepare Data!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Translate File!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewEditDocPage</name>
    <message>
        <source>The latest version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The latest publish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>revision</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>class_name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No node checked, or no downloadable file exists!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewEditMatPage</name>
    <message>
        <source>Select all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invert Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The latest version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The latest publish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>revision</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>class_name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No node checked!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No downloadable file exists!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgDocumentEdit</name>
    <message>
        <source>Document Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Submit Document Fail! </source>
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
    <name>DlgLoginMain</name>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>please input User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DlgLoginMain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reserch and development Management Service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remenber</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PassWord</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remembered password unavailable, please type it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid link!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link Right!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link Error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Check Url!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Check UserName !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UserName length must between 6~20!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Check PassWord !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PassWord length must between 8~20!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User login Succeed!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgMaterialEdit</name>
    <message>
        <source>Material Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Submit Material Fail! </source>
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
    <name>DlgOpenFromCloud</name>
    <message>
        <source>Open From Cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dev Material Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dev Doc Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Material  Permission,Please check!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Document  Permission,Please check!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Select Node First!</source>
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
    <name>DlgRefChoose</name>
    <message>
        <source>Unsupport UI type</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgReferenceTree</name>
    <message>
        <source>Please Choose Item!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgSingleMatAndDocEdit</name>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Material</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Submit Material Fail! </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Submit Document Fail! </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mat Or Doc Info Incomplete! Build Relation Fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mat and Doc RelationShip Bulid Fail!  </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgSaveToCloud</name>
    <message>
        <source>  material is not Exit In PLM ,Please Add First!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buld Ebom Data Fail! Please check!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The EBOM&apos;s links could not be read from the server, so nothing was submitted. They are read again now; please submit again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Submit Sucess!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Submit Fail!Did you want continue submit File?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UI Request Fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document %1 %2 is not sent: it lacks %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>life cycle temp id or life cycle state id is null!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Find Submit Doc!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Document is not Exit In PLM ,Please Add First!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing classification reference information!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query Doc default information Fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Request classification information Fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exits unknown classification  !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Request classification default information Fail!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgTenantChoose</name>
    <message>
        <source>Please enter your query</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tenant Choose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Choose a Tenant!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Requseting the tenant info,please wait!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set tenant fail:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set tenant success!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Global config analyze finish!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>analyze BOM attr map!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query Bom Attr Res:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get tenant Bom Attr info fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>analyze Mat attr map!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query Mat Attr Res:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get tenant Mat Attr info fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>analyze Doc attr map!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query Doc Attr Res:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get tenant DOC Attr info fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>analyze Permission Conf!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Function permission control Error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>analyze File Ser Conf!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> File Server Config Request Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Server Config Request Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>analyze sys Conf!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Sys Config Request Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>analyze Psdm Bill View!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>analyze Gds Bill View!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>analyze  Psdm Bill Ebom!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>analyze Gds Bill Ebom!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>analyze Psdm Bill Mat!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>analyze Gds Bill Doc!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Parse File Ser Conf Data Fail!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InterFace_CMyPluginControler</name>
    <message>
        <source>The CAD program sent no data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The CAD program could not read the drawing or model.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The CAD program sent no drawing or model data.</source>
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
<context>
    <name>Vellumhub</name>
    <message>
        <source>Vellumhub</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Main Win</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No User login ,Can Not Logout!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No CAD program is connected, so this command cannot run.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Material and Document Permission,Please check!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This function is not available yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get File Relatetion Setting Fail! Only upload Origin File?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logout window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do You Releally Want Logout?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logout Fail !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logout Success!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Material edit Permission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Material add Permission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Document edit Permission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Document add Permission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The CAD program did not answer in time. The link to it is closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The link to the CAD program broke before it answered.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VellumhubClass</name>
    <message>
        <source>Vellumhub</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewDocsTreeWidget</name>
    <message>
        <source>Exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1:length out off Range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> is NULL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document not Exit in Cloud!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewDocumentEdit</name>
    <message>
        <source>The document could not be read from the server, so it cannot be saved here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The document is not locked for you, so it cannot be saved here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document oid is empty!Get Lock fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document pubts is empty!Get Lock fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document get Lock Fail:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>life cycle temp id or life cycle state id is null!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The document lifecycle state are inconsistent of cad and web</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Those value in cloud was changed,whould you continue to upload?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The document lacks: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewEbomTreeWidget</name>
    <message>
        <source>Exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1:length out off Range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> is NULL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Material not Exit in Cloud!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewMaterialEdit</name>
    <message>
        <source>The material could not be read from the server, so it cannot be saved here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The material is not locked for you, so it cannot be saved here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Material oid is empty!Get Lock fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Material pubts is empty!Get Lock fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mat get Lock Fail:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>life cycle temp id or life cycle state id is null!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The material lifecycle state are inconsistent of cad and web</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Those value in cloud was changed,whould you continue to upload?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Fail .Please Check the Matriel Classify Or Name!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewOpenDocFromCloud</name>
    <message>
        <source>Doc ClassTree</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewOpenMatFromCloud</name>
    <message>
        <source>Mat ClassTree</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewSaveEbomSubmit</name>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SelectNode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UnSelect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expand all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MatExistStatus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Material edit Permission,Please check!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Material add Permission,Please check!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check the node to be operated first</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewSaveDocSubmit</name>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expand all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Submit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DocExistStatus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Document edit Permission,Please check!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Document add  Permission,Please check!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mat Or Doc Info Incomplete! Build Relation Fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mat and Doc RelationShip Bulid Fail!  </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewSaveTitleBar</name>
    <message>
        <source>Save To Cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 EBOM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2 Document</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>View_TreeView_SearchList</name>
    <message>
        <source>Please enter your query</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Root</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
