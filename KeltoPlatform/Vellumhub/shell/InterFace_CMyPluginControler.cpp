/*
 * Turns the plug-in's answer texts into node trees for CadDataStore and sends stored records back
 * as text. A read starts in requestData, which takes the return value of SendCommand as the
 * answer, and is parsed inside readAnswer; failures in either end in rejectRead, which empties the
 * stored record. parseCadData also attaches files found beside each node's main file by the
 * session's rules. Write-backs copy a tree or record out of the store, build its JSON and emit it.
 */
#include "shell/InterFace_CMyPluginControler.h"

#include "foundation/BOMInfoNode.h"
#include "foundation/CadDataStore.h"
#include "foundation/SessionStore.h"
#include "serverapi/CJsonParse.h"
#include "widgets/DlgLoading_Gen.h"

#include <QFileInfo>

#include <glog/logging.h>

namespace {

const QString kAmount = QStringLiteral("amount");
const QString kFileNamePart = QStringLiteral("FileName");
constexpr int kNodeKinds = PropKind_Ebom | PropKind_Doc | PropKind_Mat;
constexpr int kPluginLoadingAnimation = 2;

// A value taken from the drawing may not lead out of the main file's folder.
bool isPlainNamePart(const QString& part)
{
    return !part.contains(QLatin1Char('/')) && !part.contains(QLatin1Char('\\'))
        && !part.contains(QLatin1String(".."));
}

// Describes a file on disk as a document entry. "url" holds the local path, the key by which
// applyRule recognises a file already attached.
DocFileMap relatedFileEntry(const QString& path, bool originType)
{
    QString size;
    QString modified;
    QString md5;
    SessionStore::getFileInfo(path, size, modified, md5);
    return DocFileMap{
        {QStringLiteral("IsLocalFile"), QStringLiteral("true")},
        {QStringLiteral("url"), path},
        {QStringLiteral("format"), SessionStore::getFileSuffix(path)},
        {QStringLiteral("fileFullName"), SessionStore::getFileName(path)},
        {QStringLiteral("name"), SessionStore::getFileBaseName(path)},
        {QStringLiteral("size"), size},
        {QStringLiteral("md5"), md5},
        {QStringLiteral("LocalModifyTime"), modified},
        {QStringLiteral("fileType"), originType ? QStringLiteral("0") : QStringLiteral("3")},
    };
}

} // namespace

InterFace_CMyPluginControler::InterFace_CMyPluginControler(QObject* parent) : QObject(parent)
{
}

InterFace_CMyPluginControler::~InterFace_CMyPluginControler() = default;

bool InterFace_CMyPluginControler::parseCadData(const QString& text, QString& failure)
{
    BOMInfoNode node;
    const bool read = readAnswer(node, [&] {
        CJsonParse parser;
        if (!parser.parseCadText(text, 0, node))
            return false;
        // Done inside the parse step so that the loading overlay also covers the file lookups.
        attachRelatedFiles(node, SessionStore::instance()->getFileRelations());
        return true;
    }, failure);
    // Stored only once complete with its related files; on failure rejectRead has already emptied
    // the store.
    if (read)
        CadDataStore::instance()->setCadData(node);
    return read;
}

// `node` is const here but is the same object that `parse` fills through its own reference, so
// holdsNodeData must run after it.
bool InterFace_CMyPluginControler::readAnswer(const BOMInfoNode& node, const std::function<bool()>& parse,
                                              QString& failure)
{
    DlgLoading_Gen::getInstance()->startLoading(nullptr, kPluginLoadingAnimation, false, false);
    const bool parsed = parse();
    DlgLoading_Gen::getInstance()->stopLoading();
    if (!parsed)
        return rejectRead(tr("The CAD program could not read the drawing or model."), failure);
    if (!holdsNodeData(node))
        return rejectRead(tr("The CAD program sent no drawing or model data."), failure);
    return true;
}

void InterFace_CMyPluginControler::attachRelatedFiles(BOMInfoNode& node, const QVector<FileRelationRule>& rules)
{
    // Rules are applied to each node against its own main file, so a child kept in another folder
    // is searched for there.
    for (const FileRelationRule& rule : rules)
        applyRule(node, rule);
    for (BOMInfoNode* child : node.children())
        attachRelatedFiles(*child, rules);
}

void InterFace_CMyPluginControler::applyRule(BOMInfoNode& node, const FileRelationRule& rule)
{
    CDocPropertyEnum& documents = documentsOf(node.record);
    const QString mainUrl = documents.mainFileUrl();
    // Without a main file there is neither a folder to search nor a base name to build on.
    if (mainUrl.isEmpty())
        return;
    const QString baseName = SessionStore::getFileBaseName(mainUrl);
    QString stem;
    // Each part is a property's value if the node has that property, else the base name for
    // "FileName" in any case, else literal text. Parts "FileName" and "_A" with base name "part1"
    // give "part1_A"; extension "pdf" then looks for "part1_A.pdf" in the main file's folder.
    for (const QString& part : rule.nameParts) {
        CBasePropertyUnit unit;
        if (node.record.getProperty(kNodeKinds, part, unit)) {
            // One unsuitable property value abandons the whole rule for this node, since every
            // file name would contain it.
            if (!isPlainNamePart(unit.getValue())) {
                LOG(WARNING) << "no related file: a name part from the property " << part.toStdString()
                             << " holds a folder step";
                return;
            }
            stem += unit.getValue();
        } else if (part.compare(kFileNamePart, Qt::CaseInsensitive) == 0) {
            stem += baseName;
        } else {
            stem += part;
        }
    }
    const QString folder = SessionStore::getFileDir(mainUrl);
    for (int at = 0; at < rule.extensions.size(); ++at) {
        const QString fileName = stem + QLatin1Char('.') + rule.extensions.at(at);
        // Literal parts and extensions have not been checked yet; a separator in them would also
        // leave the folder.
        if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
            continue;
        const QString path = folder + QLatin1Char('/') + fileName;
        // Folders and missing files are passed over, and two rules that lead to the same path add
        // it once.
        if (!QFileInfo(path).isFile() || documents.hasFileWith(QStringLiteral("url"), path))
            continue;
        // An extension without a flag counts as false and gets file type "3".
        documents.addFile(relatedFileEntry(path, at < rule.typeFlags.size() && rule.typeFlags.at(at)));
    }
}

bool InterFace_CMyPluginControler::setDefaultAmounts(BOMInfoNode& node)
{
    CBasePropertyUnit amount;
    if (!node.record.getProperty(PropKind_Ebom, kAmount, amount)) {
        CBasePropertyUnit one(QStringLiteral("1"));
        one.setOrigin(1);
        node.record.setProperty(PropKind_Ebom, kAmount, one);
    }
    for (BOMInfoNode* child : node.children())
        setDefaultAmounts(*child);
    return true;
}

// The cast is unchecked: it relies on enumOf(PropKind_Doc) returning a non-null CDocPropertyEnum,
// and anything else would be undefined behaviour.
CDocPropertyEnum& InterFace_CMyPluginControler::documentsOf(BOMInfo& record)
{
    return *static_cast<CDocPropertyEnum*>(record.enumOf(PropKind_Doc));
}

const CDocPropertyEnum& InterFace_CMyPluginControler::documentsOf(const BOMInfo& record)
{
    return *static_cast<const CDocPropertyEnum*>(record.enumOf(PropKind_Doc));
}

bool InterFace_CMyPluginControler::requestData(PipeCmdEnum cmd, const QString& input, QString& answer,
                                               QString& failure)
{
    // The signal's return value is the answer, which needs a direct connection: unconnected or
    // queued, it yields an empty string and counts as no answer.
    answer = emit SendCommand(cmd, input);
    if (!answer.isEmpty())
        return true;
    LOG(WARNING) << "request " << cmd << " brought no answer";
    return rejectRead(tr("The CAD program sent no data."), failure);
}

bool InterFace_CMyPluginControler::rejectRead(const QString& reason, QString& failure)
{
    CadDataStore::instance()->setCadData(BOMInfoNode());
    failure = reason;
    return false;
}

bool InterFace_CMyPluginControler::holdsNodeData(const BOMInfoNode& node)
{
    if (node.childCount() > 0 || !documentsOf(node.record).getFiles().isEmpty())
        return true;
    // Properties that exist but are empty do not count, so a node with nothing else is rejected as
    // bringing no data.
    for (const int kind : {PropKind_Ebom, PropKind_Doc, PropKind_Mat}) {
        for (const CBasePropertyUnit& unit : node.record.enumOf(kind)->group(1)) {
            if (!unit.isEmpty())
                return true;
        }
    }
    return false;
}

void InterFace_CMyPluginControler::writeBackEbom()
{
    BOMInfoNode tree;
    CadDataStore::instance()->getEbomSubmitted(tree);
    sendNodeDocument(PipeCmd_WriteEbom, tree);
}

void InterFace_CMyPluginControler::writeBackRecord(PipeCmdEnum cmd)
{
    BOMInfoNode node;
    CadDataStore::instance()->getDocWriteBack(node.record);
    sendNodeDocument(cmd, node);
}

void InterFace_CMyPluginControler::sendNodeDocument(PipeCmdEnum cmd, const BOMInfoNode& node)
{
    QString text;
    CJsonParse parser;
    parser.buildNodeJson(text, 1, node);
    // Unlike requestData, this drops the returned text, so write-backs report no result to their
    // callers.
    emit SendCommand(cmd, text);
}
