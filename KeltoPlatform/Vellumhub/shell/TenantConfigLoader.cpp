/*
 * Describes each request as a Part with its URL, body, analyzer, texts and store function, sends
 * them as one batch and works through the replies in one loop. load() matches each result to its
 * part by URL and passes it to handle(), which has the processer analyse the reply into its result
 * members and then lets the part store them in the session. Some parts share an analyzer and thus
 * the same members, so a reply must be stored before the next one is analysed. The session needs
 * its server URL, CAD type and tenant beforehand, because they go into the requests and the
 * decryption.
 */
#include "shell/TenantConfigLoader.h"

#include "foundation/CFunEcryptDecode.h"
#include "foundation/CMultiHttpsRequset.h"
#include "foundation/SessionStore.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "foundation/CfunLanguageManager.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <optional>

namespace {

using Processer = CFuncHttpsDataProcesser;

// An analyzer with the code and message of its result slot.
struct Analyzer {
    // Returns false when the reply cannot be analysed; handle() reads the code and message only
    // after true. Pointers to members let one routine serve every kind of reply.
    bool (Processer::*analyze)(const QString&);
    int Processer::*code;
    QString Processer::*message;
};

// Shared by the EBOM, material and document attribute maps: all three replies are analysed into
// processer.attrMaps, and the part decides which session map receives it.
const Analyzer kAttrMaps{&Processer::analyzeAttrMaps, &Processer::attrMapsCode, &Processer::attrMapsMessage};
const Analyzer kPermissions{&Processer::analyzeFunctionPermissions, &Processer::functionPermissionsCode,
                            &Processer::functionPermissionsMessage};
const Analyzer kFileServer{&Processer::analyzeFileServerConfig, &Processer::fileServerConfigCode,
                           &Processer::fileServerConfigMessage};
const Analyzer kSysConfig{&Processer::analyzeSysConfig, &Processer::sysConfigCode, &Processer::sysConfigMessage};
const Analyzer kDocView{&Processer::analyzeBillViewModel, &Processer::billViewModelCode,
                        &Processer::billViewModelMessage};
const Analyzer kMatView{&Processer::analyzeBillViewModelGds, &Processer::billViewModelGdsCode,
                        &Processer::billViewModelGdsMessage};
const Analyzer kDocForm{&Processer::analyzeBillMeta, &Processer::billMetaCode, &Processer::billMetaMessage};
const Analyzer kMatForm{&Processer::analyzeBillMetaCustom, &Processer::billMetaCustomCode,
                        &Processer::billMetaCustomMessage};

// The server's bill definitions: material and document lists, material and document forms.
const QString kMatBill = QStringLiteral("da9f2739-2e9b-40b8-8715-554b7198c54a");
const QString kDocBill = QStringLiteral("178cbfe6-e700-4667-8116-711341ab6f97");
const QString kMatFormBill = QStringLiteral("96bef56d-fc68-4e42-a280-6e2be5751310");
const QString kDocFormBill = QStringLiteral("40deda4a-a9ea-460f-93f4-21e3fa85914d");

// Builds the address of a bill definition, for example the server URL, then
// "/psdm-be/billmeta/getbill?billno=", the bill's id, "&bIncludeViewModel=true" if asked for, and
// the locale suffix. The flag also keeps the two requests for one bill apart, since load() finds
// parts by URL.
QString billUrl(const QString& service, const QString& billNo, bool withViewModel)
{
    return SessionStore::instance()->getServerUrl() + QStringLiteral("/") + service
        + QStringLiteral("/billmeta/getbill?billno=") + billNo
        + (withViewModel ? QStringLiteral("&bIncludeViewModel=true") : QString())
        + CfunLanguageManager::instance()->localeSuffix();
}

QString serverUrl(const char* path)
{
    return SessionStore::instance()->getServerUrl() + QLatin1String(path);
}

} // namespace

// Defined here and only declared in the header, so the constructor and destructor, which need the
// complete type for the vector of parts, also have to be in this source file. addParts() fills the
// members by position, so their order here must match its initializer lists.
struct TenantConfigLoader::Part {
    QString url;
    // Posted with this body; a GET without.
    std::optional<QJsonObject> body;
    // The texts are untranslated literals that translated() looks up when they are shown. A null
    // pointer stands for no text.
    const char* status = nullptr;
    Analyzer analyzer;
    const char* requestContext = nullptr;
    const char* analysisContext = nullptr;
    // Put into the tip line, before the server's message, when the server refuses.
    const char* failureText = nullptr;
    // Stores the analyzer's results; false (with nothing stored) when they are unusable.
    std::function<bool()> store;
};

// The processer is held by reference and must outlive the loader. The status sink is called
// without a check, so it must not be empty: calling an empty std::function throws.
TenantConfigLoader::TenantConfigLoader(CFuncHttpsDataProcesser& processer, StatusSink status)
    : m_processer(processer)
    , m_status(std::move(status))
{
}

TenantConfigLoader::~TenantConfigLoader() = default;

// The context must be the one named in the QT_TRANSLATE_NOOP marks, which only tag the literals
// for extraction and translate nothing themselves.
QString TenantConfigLoader::translated(const char* text)
{
    return text ? QCoreApplication::translate("DlgTenantChoose", text) : QString();
}

bool TenantConfigLoader::load(QWidget* parent)
{
    // Starting from an empty list keeps a second load() from sending the parts of the first again,
    // and makes the URLs and the file-server body fresh.
    m_parts.clear();
    addParts();
    CMultiHttpsRequset batch(parent);
    for (const Part& part : m_parts) {
        // An empty object still counts as a body: the system parameters are posted with one, while
        // the bill definitions have no body and go out as a GET.
        if (part.body)
            batch.addRequest(part.url, *part.body);
        else
            batch.addGet(part.url);
    }
    batch.setLoadingGif(1);
    QVector<HttpBatchResult> results;
    batch.exec(parent, results);

    bool ok = true;
    for (const HttpBatchResult& result : qAsConst(results)) {
        // Results are matched by URL and not by position, so their order does not matter. Two
        // parts with the same URL would each be handed both replies, so every part needs a URL of
        // its own.
        for (const Part& part : m_parts) {
            if (part.url != result.url)
                continue;
            m_status(translated(part.status));
            // handle() stands on the left of && on purpose: with ok first, one failure would
            // short-circuit the test and the remaining replies would be neither analysed nor
            // stored.
            ok = handle(part, result.code, result.body) && ok;
        }
    }
    m_status(translated(QT_TRANSLATE_NOOP("DlgTenantChoose", "Global config analyze finish!")));
    return ok;
}

// A reply passes four gates in turn: the request's own code, the analysis, the code inside the
// reply, and the store function. The first three report their failure through the processer; a
// false from the store function is passed on as it is, so a store function that wants a message
// must show it itself.
bool TenantConfigLoader::handle(const Part& part, int code, const QString& reply)
{
    if (code != 200) {
        m_processer.showRequestError(code, translated(part.requestContext));
        return false;
    }
    if (!(m_processer.*part.analyzer.analyze)(reply)) {
        m_processer.showAnalysisError(reply, translated(part.analysisContext));
        return false;
    }
    // This is the code the server put into the reply, not the one of the request. A request that
    // came back with 200 can still carry a refusal here.
    if (m_processer.*part.analyzer.code != 200) {
        const QString message = m_processer.*part.analyzer.message;
        // Only the three attribute-map parts have this text. For the others the tip line keeps the
        // step's status and the message goes to the error display alone.
        if (part.failureText)
            m_status(translated(part.failureText) + message);
        m_processer.showResultError(message, reply);
        return false;
    }
    return part.store();
}

void TenantConfigLoader::addPart(Part part)
{
    m_parts.push_back(std::move(part));
}

void TenantConfigLoader::addParts()
{
    SessionStore* session = SessionStore::instance();
    // The store functions run after addParts() has returned. Their captured references are bound
    // to the processer and its members, not to locals, so they remain valid and see the values of
    // the analysis that has just run.
    Processer& processer = m_processer;
    const QJsonObject toolName{{QStringLiteral("toolName"), session->getCadType()}};
    const QJsonObject fileServerBody{{QStringLiteral("docId"), SessionStore::newUuid()},
                                     {QStringLiteral("checkTime"), QStringLiteral("0000")}};
    // The body holds a new id on every load, so its text has to be kept until the reply is
    // decrypted. Building a second body for the decryption would give another id and thus another
    // text.
    m_fileServerRequestText = QString::fromUtf8(QJsonDocument(fileServerBody).toJson(QJsonDocument::Compact));
    // Two of these codes, "plm_psdm_dpmgt" and "imp_gds_doc", are the ones
    // Vellumhub::openFromCloud() asks the session about.
    const QJsonObject serviceCodes{{QStringLiteral("data"),
                                    QJsonArray{QStringLiteral("plm_psdm_dpmgt"), QStringLiteral("plm_psdm_dpcat"),
                                               QStringLiteral("imp_gds_doc"), QStringLiteral("imp_gds_doccat")}}};

    addPart({serverUrl("/pbs-be/inter/getEBomAttrMaps"), toolName,
             QT_TRANSLATE_NOOP("DlgTenantChoose", "analyze BOM attr map!"), kAttrMaps,
             QT_TRANSLATE_NOOP("DlgTenantChoose", "Query Bom Attr Res:"),
             QT_TRANSLATE_NOOP("DlgTenantChoose", "Query Bom Attr Res:"),
             QT_TRANSLATE_NOOP("DlgTenantChoose", "Get tenant Bom Attr info fail!"),
             [session, &processer] { session->setEbomAttrMap(processer.attrMaps); return true; }});
    addPart({serverUrl("/pbs-be/inter/getMatAttrMaps"), toolName,
             QT_TRANSLATE_NOOP("DlgTenantChoose", "analyze Mat attr map!"), kAttrMaps,
             QT_TRANSLATE_NOOP("DlgTenantChoose", "Query Mat Attr Res:"),
             QT_TRANSLATE_NOOP("DlgTenantChoose", "Query Mat Attr Res:"),
             QT_TRANSLATE_NOOP("DlgTenantChoose", "Get tenant Mat Attr info fail!"),
             [session, &processer] { session->setMatAttrMap(processer.attrMaps); return true; }});
    addPart({serverUrl("/pbs-be/inter/getDocAttrMaps"), toolName,
             QT_TRANSLATE_NOOP("DlgTenantChoose", "analyze Doc attr map!"), kAttrMaps, nullptr,
             QT_TRANSLATE_NOOP("DlgTenantChoose", "Query Doc Attr Res:"),
             QT_TRANSLATE_NOOP("DlgTenantChoose", "Get tenant DOC Attr info fail!"),
             [session, &processer] { session->setDocAttrMap(processer.attrMaps); return true; }});
    addPart({serverUrl("/base-be/inter/checkAuthedServiceCodes"), serviceCodes,
             QT_TRANSLATE_NOOP("DlgTenantChoose", "analyze Permission Conf!"), kPermissions,
             QT_TRANSLATE_NOOP("DlgTenantChoose", "Function permission control Error!"),
             QT_TRANSLATE_NOOP("DlgTenantChoose", "Function permission control Error!"), nullptr,
             [session, &processer] { session->setFuncPermissions(processer.functionPermissions); return true; }});
    // The only part whose store function captures this, because it needs the request text kept in
    // the loader as well as the processer's result.
    addPart({serverUrl("/gds-be/inter/checkDocClassify"), fileServerBody,
             QT_TRANSLATE_NOOP("DlgTenantChoose", "analyze File Ser Conf!"), kFileServer,
             QT_TRANSLATE_NOOP("DlgTenantChoose", " File Server Config Request Error"),
             QT_TRANSLATE_NOOP("DlgTenantChoose", "File Server Config Request Error"), nullptr,
             [this] { return storeFileServerConfig(); }});
    addPart({serverUrl("/pbs-be/inter/getParameterConfig"), QJsonObject(),
             QT_TRANSLATE_NOOP("DlgTenantChoose", "analyze sys Conf!"), kSysConfig,
             QT_TRANSLATE_NOOP("DlgTenantChoose", " Sys Config Request Error"),
             QT_TRANSLATE_NOOP("DlgTenantChoose", " Sys Config Request Error"), nullptr,
             [session, &processer] { session->setSysConfig(processer.sysConfig); return true; }});

    // The views: only views with columns (and a list view with its
    // condition) are usable; others fail without a message.
    const auto& matFields = processer.billViewModelGdsFields;
    const auto& docFields = processer.billViewModelFields;
    // The tests run before the session call, so an empty field list or condition map never
    // replaces a stored list. Fields and map are both filled from this reply, which is why the
    // view model is requested.
    addPart({billUrl(QStringLiteral("psdm-be"), kMatBill, true), std::nullopt,
             QT_TRANSLATE_NOOP("DlgTenantChoose", "analyze Psdm Bill View!"), kMatView, nullptr, nullptr, nullptr,
             [session, &processer, &matFields] {
                 return !matFields.isEmpty() && !processer.billViewModelGdsMap.isEmpty()
                     && session->setMatList(matFields, processer.billViewModelGdsMap);
             }});
    addPart({billUrl(QStringLiteral("gds-be"), kDocBill, true), std::nullopt,
             QT_TRANSLATE_NOOP("DlgTenantChoose", "analyze Gds Bill View!"), kDocView, nullptr, nullptr, nullptr,
             [session, &processer, &docFields] {
                 return !docFields.isEmpty() && !processer.billViewModelMap.isEmpty()
                     && session->setDocList(docFields, processer.billViewModelMap);
             }});
    // The same bill again without its view model, analysed into the same members as the list view
    // above. Here the fields alone are needed, so the condition map is not tested.
    addPart({billUrl(QStringLiteral("psdm-be"), kMatBill, false), std::nullopt,
             QT_TRANSLATE_NOOP("DlgTenantChoose", "analyze  Psdm Bill Ebom!"), kMatView, nullptr, nullptr, nullptr,
             [session, &matFields] { return !matFields.isEmpty() && session->setEbomSubmitFields(matFields); }});
    addPart({billUrl(QStringLiteral("gds-be"), kDocBill, false), std::nullopt,
             QT_TRANSLATE_NOOP("DlgTenantChoose", "analyze Gds Bill Ebom!"), kDocView, nullptr, nullptr, nullptr,
             [session, &docFields] { return !docFields.isEmpty() && session->setDocSubmitFields(docFields); }});
    // The form bills use analyzers of their own, so their groups, captions and columns do not
    // share members with the list views.
    addPart({billUrl(QStringLiteral("psdm-be"), kMatFormBill, false), std::nullopt,
             QT_TRANSLATE_NOOP("DlgTenantChoose", "analyze Psdm Bill Mat!"), kMatForm, nullptr, nullptr, nullptr,
             [session, &processer] {
                 session->setMatForm(processer.billMetaCustomGroups, processer.billMetaCustomCaptions);
                 return session->setMatFormColumns(processer.billMetaCustomColumns);
             }});
    addPart({billUrl(QStringLiteral("gds-be"), kDocFormBill, false), std::nullopt,
             QT_TRANSLATE_NOOP("DlgTenantChoose", "analyze Gds Bill Doc!"), kDocForm, nullptr, nullptr, nullptr,
             [session, &processer] {
                 session->setDocForm(processer.billMetaGroups, processer.billMetaCaptions);
                 return session->setDocFormColumns(processer.billMetaColumns);
             }});
}

// Decrypts the configuration with the request text, a session value and the tenant id, then
// flattens the JSON object into a map of texts. The tenant in the session must therefore still be
// the one the request was sent for.
bool TenantConfigLoader::storeFileServerConfig()
{
    SessionStore* session = SessionStore::instance();
    const QString tenantId = session->getTenant().tenantId;
    const QString plain = CFunEcryptDecode().decryptDerived(m_processer.fileServerConfig, m_fileServerRequestText,
                                                            session->getWbat(), tenantId);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(plain.toLocal8Bit(), &error);
    // The decryption has no check of its own here; a result that is not JSON, an empty text
    // included, is caught by the parser, and the stored configuration stays as it was.
    if (error.error != QJsonParseError::NoError) {
        m_processer.showResultError(
            translated(QT_TRANSLATE_NOOP("DlgTenantChoose", " Parse File Ser Conf Data Fail!")), QString());
        return false;
    }
    QMap<QString, QString> config;
    const QJsonObject object = document.object();
    // The map holds texts only: {"a":"x","b":5} gives "a" with "x" and "b" with an empty text, so
    // the key is kept but the number is not.
    for (auto value = object.constBegin(); value != object.constEnd(); ++value)
        config.insert(value.key(), value.value().isString() ? value.value().toString() : QString());
    // Inserted last, so the session's tenant id wins over a "tenantId" in the reply.
    config.insert(QStringLiteral("tenantId"), tenantId);
    session->setFileServerConfig(config);
    return true;
}
