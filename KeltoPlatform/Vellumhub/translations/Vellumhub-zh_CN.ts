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
        <source>The transfer was cancelled</source>
        <translation>传输已取消</translation>
    </message>
    <message>
        <source>No result for the file</source>
        <translation>该文件没有传输结果</translation>
    </message>
</context>
<context>
    <name>CFuncCommon</name>
    <message>
        <source>File SerInit Fail!</source>
        <translation>文件服务初始化失败！</translation>
    </message>
    <message>
        <source>Building Docs and Files RelationShip!</source>
        <translation>正在建立文档与文件的关系！</translation>
    </message>
    <message>
        <source>There is no valid upload file</source>
        <translation>没有可上传的有效文件</translation>
    </message>
    <message>
        <source>Doc and File RelationShip Bulid Fail!</source>
        <translation>建立文档与文件的关系失败！</translation>
    </message>
    <message>
        <source>UI Ref Analysis Fail:</source>
        <translation>界面参照解析失败：</translation>
    </message>
    <message>
        <source>UI Ref Result Fail:</source>
        <translation>界面参照结果失败：</translation>
    </message>
    <message>
        <source>Unsupport UI type</source>
        <translation>不支持的界面类型</translation>
    </message>
    <message>
        <source>Data Ref Analysis Fail:</source>
        <translation>数据参照解析失败：</translation>
    </message>
    <message>
        <source>Data Ref Result Fail:</source>
        <translation>数据参照结果失败：</translation>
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
    <name>CLifeStaValidator</name>
    <message>
        <source>Validate failed :</source>
        <translation>校验失败：</translation>
    </message>
    <message>
        <source>Current LifeStatus not support Current action</source>
        <translation>当前生命周期状态不支持当前操作</translation>
    </message>
    <message>
        <source>Current LifeStatus Query Error</source>
        <translation>当前生命周期状态查询出错</translation>
    </message>
    <message>
        <source>Current LifeStatus Analyze Error!</source>
        <translation>当前生命周期状态解析出错！</translation>
    </message>
</context>
<context>
    <name>CMyACADControler</name>
    <message>
        <source>The system setting &quot;%1&quot; is missing or empty, so the drawing cannot be read.</source>
        <translation>系统参数“%1”缺失或为空，无法读取图纸。</translation>
    </message>
    <message>
        <source>AutoCAD does not offer the editing of one material and its document.</source>
        <translation>AutoCAD 不提供单个物料及其文档的编辑。</translation>
    </message>
</context>
<context>
    <name>CMyAdptCtrlButton</name>
    <message>
        <source>NULL</source>
        <translation>空</translation>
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
    <name>CMyMultiPageBottom2</name>
    <message>
        <source>row/page</source>
        <translation>行/页</translation>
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
    <name>DlgEditPage</name>
    <message>
        <source>EDIT</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>File SerInit Fail!</source>
        <translation>文件服务初始化失败！</translation>
    </message>
    <message>
        <source>Lok DownLoad File</source>
        <translation>锁定下载文件</translation>
    </message>
    <message>
        <source>unfold</source>
        <translation>展开</translation>
    </message>
    <message>
        <source>DownLoad</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Ver Rule</source>
        <translation>版本规则</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>expand all</source>
        <translation>全部展开</translation>
    </message>
    <message>
        <source>No file download Permission,Please check!</source>
        <translation>没有文件下载权限，请检查！</translation>
    </message>
    <message>
        <source>File Download Success!</source>
        <translation>文件下载成功！</translation>
    </message>
    <message>
        <source>The file name could leave the download folder; it is not downloaded</source>
        <translation>文件名可能指向下载文件夹之外，该文件未下载</translation>
    </message>
    <message>
        <source>Several different files would be written to this file; nothing is downloaded</source>
        <translation>多个不同的文件将写入此文件，未下载任何文件</translation>
    </message>
</context>
<context>
    <name>TransferProgressWindow</name>
    <message>
        <source>File Transfer</source>
        <translation>文件传输</translation>
    </message>
    <message>
        <source>Start Prepare Data!</source>
        <translation>开始准备数据！</translation>
    </message>
    <message>
        <source>Start Translate File!</source>
        <translation>开始传输文件！</translation>
    </message>
</context>
<context>
    <name>ViewEditDocPage</name>
    <message>
        <source>The latest version</source>
        <translation>最新版本</translation>
    </message>
    <message>
        <source>The latest publish</source>
        <translation>最新发布版本</translation>
    </message>
    <message>
        <source>code</source>
        <translation>编码</translation>
    </message>
    <message>
        <source>name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>revision</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>class_name</source>
        <translation>分类</translation>
    </message>
    <message>
        <source>No node checked, or no downloadable file exists!</source>
        <translation>未勾选节点，或没有可下载的文件！</translation>
    </message>
</context>
<context>
    <name>ViewEditMatPage</name>
    <message>
        <source>Select all</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Invert Select</source>
        <translation>反选</translation>
    </message>
    <message>
        <source>The latest version</source>
        <translation>最新版本</translation>
    </message>
    <message>
        <source>The latest publish</source>
        <translation>最新发布版本</translation>
    </message>
    <message>
        <source>code</source>
        <translation>编码</translation>
    </message>
    <message>
        <source>name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>revision</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>class_name</source>
        <translation>分类</translation>
    </message>
    <message>
        <source>No node checked!</source>
        <translation>未勾选节点！</translation>
    </message>
    <message>
        <source>No downloadable file exists!</source>
        <translation>没有可下载的文件！</translation>
    </message>
</context>
<context>
    <name>DlgDocumentEdit</name>
    <message>
        <source>Document Edit</source>
        <translation>文档编辑</translation>
    </message>
    <message>
        <source>Submit Document Fail! </source>
        <translation>文档提交失败！</translation>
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
    <name>DlgLoginMain</name>
    <message>
        <source>User</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>PW</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>please input User Name</source>
        <translation>请输入用户名</translation>
    </message>
    <message>
        <source>DlgLoginMain</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Reserch and development Management Service</source>
        <translation>研发管理服务</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Remenber</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <source>Auto login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>高级设置</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>测试</translation>
    </message>
    <message>
        <source>PassWord</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Remembered password unavailable, please type it</source>
        <translation>记住的密码已无法使用，请重新输入</translation>
    </message>
    <message>
        <source>Please enter a valid link!</source>
        <translation>请输入有效的服务器地址！</translation>
    </message>
    <message>
        <source>Link Right!</source>
        <translation>连接正常！</translation>
    </message>
    <message>
        <source>Link Error!</source>
        <translation>连接失败！</translation>
    </message>
    <message>
        <source>Please Check Url!</source>
        <translation>请检查服务器地址！</translation>
    </message>
    <message>
        <source>Please Check UserName !</source>
        <translation>请检查用户名！</translation>
    </message>
    <message>
        <source>UserName length must between 6~20!</source>
        <translation>用户名长度必须在6~20之间！</translation>
    </message>
    <message>
        <source>Please Check PassWord !</source>
        <translation>请检查密码！</translation>
    </message>
    <message>
        <source>PassWord length must between 8~20!</source>
        <translation>密码长度必须在8~20之间！</translation>
    </message>
    <message>
        <source>User login Succeed!</source>
        <translation>用户登录成功！</translation>
    </message>
</context>
<context>
    <name>DlgMaterialEdit</name>
    <message>
        <source>Material Edit</source>
        <translation>物料编辑</translation>
    </message>
    <message>
        <source>Submit Material Fail! </source>
        <translation>物料提交失败！</translation>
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
    <name>DlgOpenFromCloud</name>
    <message>
        <source>Open From Cloud</source>
        <translation>从云端打开</translation>
    </message>
    <message>
        <source>Dev Material Manage</source>
        <translation>研发物料管理</translation>
    </message>
    <message>
        <source>Dev Doc Manage</source>
        <translation>研发文档管理</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>No Material  Permission,Please check!</source>
        <translation>没有物料权限，请检查！</translation>
    </message>
    <message>
        <source>No Document  Permission,Please check!</source>
        <translation>没有文档权限，请检查！</translation>
    </message>
    <message>
        <source>Please Select Node First!</source>
        <translation>请先选择节点！</translation>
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
    <name>DlgRefChoose</name>
    <message>
        <source>Unsupport UI type</source>
        <translation>不支持的界面类型</translation>
    </message>
</context>
<context>
    <name>DlgReferenceTree</name>
    <message>
        <source>Please Choose Item!</source>
        <translation>请选择一项！</translation>
    </message>
</context>
<context>
    <name>DlgSingleMatAndDocEdit</name>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>物料</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>文档</translation>
    </message>
    <message>
        <source>Submit Material Fail! </source>
        <translation>物料提交失败！</translation>
    </message>
    <message>
        <source>Submit Document Fail! </source>
        <translation>文档提交失败！</translation>
    </message>
    <message>
        <source>Mat Or Doc Info Incomplete! Build Relation Fail!</source>
        <translation>物料或文档信息不完整！建立关联失败！</translation>
    </message>
    <message>
        <source>Mat and Doc RelationShip Bulid Fail!  </source>
        <translation>物料与文档关联建立失败！  </translation>
    </message>
</context>
<context>
    <name>DlgSaveToCloud</name>
    <message>
        <source>  material is not Exit In PLM ,Please Add First!</source>
        <translation>  物料在PLM中不存在，请先新增！</translation>
    </message>
    <message>
        <source>Buld Ebom Data Fail! Please check!</source>
        <translation>构建EBOM数据失败！请检查！</translation>
    </message>
    <message>
        <source>The EBOM&apos;s links could not be read from the server, so nothing was submitted. They are read again now; please submit again.</source>
        <translation>无法从服务器读取EBOM的关联，因此未提交任何内容。现已重新读取，请再次提交。</translation>
    </message>
    <message>
        <source>Submit Sucess!</source>
        <translation>提交成功！</translation>
    </message>
    <message>
        <source>Submit Fail!Did you want continue submit File?</source>
        <translation>提交失败！是否继续提交文件？</translation>
    </message>
    <message>
        <source>UI Request Fail!</source>
        <translation>界面信息请求失败！</translation>
    </message>
    <message>
        <source>Document %1 %2 is not sent: it lacks %3.</source>
        <translation>文档 %1 %2 未提交：缺少 %3。</translation>
    </message>
    <message>
        <source>life cycle temp id or life cycle state id is null!</source>
        <translation>生命周期模板或生命周期状态为空！</translation>
    </message>
    <message>
        <source>Not Find Submit Doc!</source>
        <translation>未找到要提交的文档！</translation>
    </message>
    <message>
        <source> Document is not Exit In PLM ,Please Add First!</source>
        <translation> 文档在PLM中不存在，请先新增！</translation>
    </message>
    <message>
        <source>Missing classification reference information!</source>
        <translation>缺少分类参照信息！</translation>
    </message>
    <message>
        <source>Query Doc default information Fail!</source>
        <translation>查询文档默认信息失败！</translation>
    </message>
    <message>
        <source>Request classification information Fail!</source>
        <translation>请求分类信息失败！</translation>
    </message>
    <message>
        <source>Exits unknown classification  !</source>
        <translation>存在未知分类！</translation>
    </message>
    <message>
        <source>Request classification default information Fail!</source>
        <translation>请求分类默认信息失败：</translation>
    </message>
</context>
<context>
    <name>DlgTenantChoose</name>
    <message>
        <source>Please enter your query</source>
        <translation>请输入查询内容</translation>
    </message>
    <message>
        <source>Tenant Choose</source>
        <translation>选择租户</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Please Choose a Tenant!</source>
        <translation>请选择一个租户！</translation>
    </message>
    <message>
        <source>Requseting the tenant info,please wait!</source>
        <translation>正在请求租户信息，请稍候！</translation>
    </message>
    <message>
        <source>Set tenant fail:</source>
        <translation>设置租户失败：</translation>
    </message>
    <message>
        <source>Set tenant success!</source>
        <translation>设置租户成功！</translation>
    </message>
    <message>
        <source>Global config analyze finish!</source>
        <translation>全局配置解析完成！</translation>
    </message>
    <message>
        <source>analyze BOM attr map!</source>
        <translation>正在解析BOM属性映射！</translation>
    </message>
    <message>
        <source>Query Bom Attr Res:</source>
        <translation>查询BOM属性结果：</translation>
    </message>
    <message>
        <source>Get tenant Bom Attr info fail!</source>
        <translation>获取租户BOM属性信息失败！</translation>
    </message>
    <message>
        <source>analyze Mat attr map!</source>
        <translation>正在解析物料属性映射！</translation>
    </message>
    <message>
        <source>Query Mat Attr Res:</source>
        <translation>查询物料属性结果：</translation>
    </message>
    <message>
        <source>Get tenant Mat Attr info fail!</source>
        <translation>获取租户物料属性信息失败！</translation>
    </message>
    <message>
        <source>analyze Doc attr map!</source>
        <translation>正在解析文档属性映射！</translation>
    </message>
    <message>
        <source>Query Doc Attr Res:</source>
        <translation>查询文档属性结果：</translation>
    </message>
    <message>
        <source>Get tenant DOC Attr info fail!</source>
        <translation>获取租户文档属性信息失败！</translation>
    </message>
    <message>
        <source>analyze Permission Conf!</source>
        <translation>正在解析权限配置！</translation>
    </message>
    <message>
        <source>Function permission control Error!</source>
        <translation>功能权限控制出错！</translation>
    </message>
    <message>
        <source>analyze File Ser Conf!</source>
        <translation>正在解析文件服务器配置！</translation>
    </message>
    <message>
        <source> File Server Config Request Error</source>
        <translation> 文件服务器配置请求出错</translation>
    </message>
    <message>
        <source>File Server Config Request Error</source>
        <translation>文件服务器配置请求出错</translation>
    </message>
    <message>
        <source>analyze sys Conf!</source>
        <translation>正在解析系统配置！</translation>
    </message>
    <message>
        <source> Sys Config Request Error</source>
        <translation> 系统配置请求出错</translation>
    </message>
    <message>
        <source>analyze Psdm Bill View!</source>
        <translation>正在解析物料列表视图！</translation>
    </message>
    <message>
        <source>analyze Gds Bill View!</source>
        <translation>正在解析文档列表视图！</translation>
    </message>
    <message>
        <source>analyze  Psdm Bill Ebom!</source>
        <translation>正在解析EBOM提交字段！</translation>
    </message>
    <message>
        <source>analyze Gds Bill Ebom!</source>
        <translation>正在解析文档提交字段！</translation>
    </message>
    <message>
        <source>analyze Psdm Bill Mat!</source>
        <translation>正在解析物料表单！</translation>
    </message>
    <message>
        <source>analyze Gds Bill Doc!</source>
        <translation>正在解析文档表单！</translation>
    </message>
    <message>
        <source> Parse File Ser Conf Data Fail!</source>
        <translation> 解析文件服务器配置数据失败！</translation>
    </message>
</context>
<context>
    <name>InterFace_CMyPluginControler</name>
    <message>
        <source>The CAD program sent no data.</source>
        <translation>CAD 程序没有发送数据。</translation>
    </message>
    <message>
        <source>The CAD program could not read the drawing or model.</source>
        <translation>CAD 程序无法读取图纸或模型。</translation>
    </message>
    <message>
        <source>The CAD program sent no drawing or model data.</source>
        <translation>CAD 程序没有发送图纸或模型数据。</translation>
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
<context>
    <name>Vellumhub</name>
    <message>
        <source>Vellumhub</source>
        <translation>Vellumhub</translation>
    </message>
    <message>
        <source>Show Main Win</source>
        <translation>显示主窗口</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>No User login ,Can Not Logout!</source>
        <translation>没有用户登录，无法注销！</translation>
    </message>
    <message>
        <source>No CAD program is connected, so this command cannot run.</source>
        <translation>没有连接 CAD 程序，无法执行此命令。</translation>
    </message>
    <message>
        <source>No Material and Document Permission,Please check!</source>
        <translation>没有物料和文档权限，请检查！</translation>
    </message>
    <message>
        <source>This function is not available yet.</source>
        <translation>此功能暂未提供。</translation>
    </message>
    <message>
        <source>Get File Relatetion Setting Fail! Only upload Origin File?</source>
        <translation>获取文件关联设置失败！是否只上传原文件？</translation>
    </message>
    <message>
        <source>Logout window</source>
        <translation>注销</translation>
    </message>
    <message>
        <source>Do You Releally Want Logout?</source>
        <translation>确定要注销吗？</translation>
    </message>
    <message>
        <source>Logout Fail !</source>
        <translation>注销失败！</translation>
    </message>
    <message>
        <source>Logout Success!</source>
        <translation>注销成功！</translation>
    </message>
    <message>
        <source>No Material edit Permission</source>
        <translation>没有物料编辑权限</translation>
    </message>
    <message>
        <source>No Material add Permission</source>
        <translation>没有物料新增权限</translation>
    </message>
    <message>
        <source>No Document edit Permission</source>
        <translation>没有文档编辑权限</translation>
    </message>
    <message>
        <source>No Document add Permission</source>
        <translation>没有文档新增权限</translation>
    </message>
    <message>
        <source>The CAD program did not answer in time. The link to it is closed.</source>
        <translation>CAD 程序未能及时应答，与它的连接已关闭。</translation>
    </message>
    <message>
        <source>The link to the CAD program broke before it answered.</source>
        <translation>与 CAD 程序的连接在应答前已断开。</translation>
    </message>
</context>
<context>
    <name>VellumhubClass</name>
    <message>
        <source>Vellumhub</source>
        <translation>Vellumhub</translation>
    </message>
</context>
<context>
    <name>ViewDocsTreeWidget</name>
    <message>
        <source>Exist</source>
        <translation>已存在</translation>
    </message>
    <message>
        <source>Not Exist</source>
        <translation>不存在</translation>
    </message>
    <message>
        <source>%1:length out off Range</source>
        <translation>%1：长度超出范围</translation>
    </message>
    <message>
        <source> is NULL</source>
        <translation>为空</translation>
    </message>
    <message>
        <source>Document not Exit in Cloud!</source>
        <translation>文档在云端不存在！</translation>
    </message>
</context>
<context>
    <name>ViewDocumentEdit</name>
    <message>
        <source>The document could not be read from the server, so it cannot be saved here.</source>
        <translation>无法从服务器读取该文档，因此不能在此保存。</translation>
    </message>
    <message>
        <source>The document is not locked for you, so it cannot be saved here.</source>
        <translation>该文档未由您锁定，因此不能在此保存。</translation>
    </message>
    <message>
        <source>Document oid is empty!Get Lock fail!</source>
        <translation>文档 ID 为空！加锁失败！</translation>
    </message>
    <message>
        <source>Document pubts is empty!Get Lock fail!</source>
        <translation>文档时间戳为空！加锁失败！</translation>
    </message>
    <message>
        <source>Document get Lock Fail:</source>
        <translation>文档加锁失败：</translation>
    </message>
    <message>
        <source>life cycle temp id or life cycle state id is null!</source>
        <translation>生命周期模板或生命周期状态为空！</translation>
    </message>
    <message>
        <source>The document lifecycle state are inconsistent of cad and web</source>
        <translation>文档的生命周期状态在 CAD 与服务器上不一致</translation>
    </message>
    <message>
        <source>Those value in cloud was changed,whould you continue to upload?</source>
        <translation>以下数值已在服务器上被修改，是否继续上传？</translation>
    </message>
    <message>
        <source>The document lacks: %1</source>
        <translation>文档缺少：%1</translation>
    </message>
    <message>
        <source>Unknown Error</source>
        <translation>未知错误</translation>
    </message>
</context>
<context>
    <name>ViewEbomTreeWidget</name>
    <message>
        <source>Exist</source>
        <translation>已存在</translation>
    </message>
    <message>
        <source>Not Exist</source>
        <translation>不存在</translation>
    </message>
    <message>
        <source>%1:length out off Range</source>
        <translation>%1：长度超出范围</translation>
    </message>
    <message>
        <source> is NULL</source>
        <translation>为空</translation>
    </message>
    <message>
        <source>Material not Exit in Cloud!</source>
        <translation>物料在云端不存在！</translation>
    </message>
</context>
<context>
    <name>ViewMaterialEdit</name>
    <message>
        <source>The material could not be read from the server, so it cannot be saved here.</source>
        <translation>无法从服务器读取该物料，因此不能在此保存。</translation>
    </message>
    <message>
        <source>The material is not locked for you, so it cannot be saved here.</source>
        <translation>该物料未由您锁定，因此不能在此保存。</translation>
    </message>
    <message>
        <source>Material oid is empty!Get Lock fail!</source>
        <translation>物料 ID 为空！加锁失败！</translation>
    </message>
    <message>
        <source>Material pubts is empty!Get Lock fail!</source>
        <translation>物料时间戳为空！加锁失败！</translation>
    </message>
    <message>
        <source>Mat get Lock Fail:</source>
        <translation>物料加锁失败：</translation>
    </message>
    <message>
        <source>life cycle temp id or life cycle state id is null!</source>
        <translation>生命周期模板或生命周期状态为空！</translation>
    </message>
    <message>
        <source>The material lifecycle state are inconsistent of cad and web</source>
        <translation>物料的生命周期状态在 CAD 与服务器上不一致</translation>
    </message>
    <message>
        <source>Those value in cloud was changed,whould you continue to upload?</source>
        <translation>以下数值已在服务器上被修改，是否继续上传？</translation>
    </message>
    <message>
        <source>Save Fail .Please Check the Matriel Classify Or Name!</source>
        <translation>保存失败，请检查物料分类或名称！</translation>
    </message>
    <message>
        <source>Unknown Error</source>
        <translation>未知错误</translation>
    </message>
</context>
<context>
    <name>ViewOpenDocFromCloud</name>
    <message>
        <source>Doc ClassTree</source>
        <translation>文档分类树</translation>
    </message>
</context>
<context>
    <name>ViewOpenMatFromCloud</name>
    <message>
        <source>Mat ClassTree</source>
        <translation>物料分类树</translation>
    </message>
</context>
<context>
    <name>ViewSaveEbomSubmit</name>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>SelectNode</source>
        <translation>选中节点</translation>
    </message>
    <message>
        <source>UnSelect</source>
        <translation>取消选中</translation>
    </message>
    <message>
        <source>expand all</source>
        <translation>全部展开</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>批量设置</translation>
    </message>
    <message>
        <source>Select Change</source>
        <translation>选中变更</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>MatExistStatus</source>
        <translation>物料存在状态</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>校验</translation>
    </message>
    <message>
        <source>No Material edit Permission,Please check!</source>
        <translation>没有物料编辑权限，请检查！</translation>
    </message>
    <message>
        <source>No Material add Permission,Please check!</source>
        <translation>没有物料新增权限，请检查！</translation>
    </message>
    <message>
        <source>Please check the node to be operated first</source>
        <translation>请先勾选要操作的节点</translation>
    </message>
</context>
<context>
    <name>ViewSaveDocSubmit</name>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>文件列表</translation>
    </message>
    <message>
        <source>expand all</source>
        <translation>全部展开</translation>
    </message>
    <message>
        <source>Last Step</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>DocExistStatus</source>
        <translation>文档存在状态</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>校验</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>本地</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>云端</translation>
    </message>
    <message>
        <source>No Document edit Permission,Please check!</source>
        <translation>没有文档编辑权限，请检查！</translation>
    </message>
    <message>
        <source>No Document add  Permission,Please check!</source>
        <translation>没有文档新增权限，请检查！</translation>
    </message>
    <message>
        <source>Mat Or Doc Info Incomplete! Build Relation Fail!</source>
        <translation>物料或文档信息不完整！建立关联失败！</translation>
    </message>
    <message>
        <source>Mat and Doc RelationShip Bulid Fail!  </source>
        <translation>物料与文档关联建立失败！  </translation>
    </message>
</context>
<context>
    <name>ViewSaveTitleBar</name>
    <message>
        <source>Save To Cloud</source>
        <translation>保存到云端</translation>
    </message>
    <message>
        <source>1 EBOM</source>
        <translation>1 EBOM</translation>
    </message>
    <message>
        <source>2 Document</source>
        <translation>2 文档</translation>
    </message>
</context>
<context>
    <name>View_TreeView_SearchList</name>
    <message>
        <source>Please enter your query</source>
        <translation>请输入查询内容</translation>
    </message>
    <message>
        <source>Root</source>
        <translation>根节点</translation>
    </message>
</context>
<context>
    <name>DlgReferenceTable</name>
    <message>
        <source>Please Choose Item!</source>
        <translation>请选择一项！</translation>
    </message>
</context>
<context>
    <name>DlgSearchConditionList</name>
    <message>
        <source>%1(Equal)</source>
        <translation>%1(等于)</translation>
    </message>
    <message>
        <source>%1(NotEqual)</source>
        <translation>%1(不等于)</translation>
    </message>
    <message>
        <source>%1(Less)</source>
        <translation>%1(小于)</translation>
    </message>
    <message>
        <source>%1(Greater)</source>
        <translation>%1(大于)</translation>
    </message>
    <message>
        <source>%1(EqualLess)</source>
        <translation>%1(小于等于)</translation>
    </message>
    <message>
        <source>%1(EqualGreater)</source>
        <translation>%1(大于等于)</translation>
    </message>
    <message>
        <source>%1(Between)</source>
        <translation>%1(介于)</translation>
    </message>
    <message>
        <source>%1(Include)</source>
        <translation>%1(包含于)</translation>
    </message>
    <message>
        <source>%1(NotInclude)</source>
        <translation>%1(不包含于)</translation>
    </message>
    <message>
        <source>%1(Like)</source>
        <translation>%1(模糊匹配)</translation>
    </message>
    <message>
        <source>%1(LeftLike)</source>
        <translation>%1(左匹配)</translation>
    </message>
    <message>
        <source>%1(RightLike)</source>
        <translation>%1(右匹配)</translation>
    </message>
    <message>
        <source>%1(Null)</source>
        <translation>%1(为空)</translation>
    </message>
    <message>
        <source>%1(NotNull)</source>
        <translation>%1(不为空)</translation>
    </message>
    <message>
        <source>Query Condition</source>
        <translation>查询条件</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
</context>
<context>
    <name>View_TableView_SearchList</name>
    <message>
        <source>Dev Material Manage</source>
        <translation>研发物料管理</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
</context>
</TS>
