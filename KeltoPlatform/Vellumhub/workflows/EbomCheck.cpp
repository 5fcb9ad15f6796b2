/*
 * Decides whether a tree may be posted, in three steps that build on each other. It first confirms
 * that the server holds the materials, then copies their current lifecycle values into the
 * records, and last gathers those values from the records for one batch validation. The steps
 * share the tree itself, so the refresh must come before the gathering. Index paths tie server
 * answers and validation items to nodes.
 */
#include "workflows/EbomCheck.h"

#include "foundation/CFuncQHttps.h"
#include "foundation/CLifeStaValidator.h"
#include "foundation/SessionStore.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/CJsonParse.h"
#include "serverapi/ServerCall.h"
#include "widgets/DlgErrorTipTable.h"
#include "widgets/DlgMessageBox.h"
#include "workflows/DetailOrder.h"

#include <glog/logging.h>

namespace {

constexpr int kReusable = 1;
const QString kTemplate = QStringLiteral("lifecycletempid");
const QString kState = QStringLiteral("lifecyclestate");
const QString kStateName = QStringLiteral("lifecyclestate_name");

CBasePropertyUnit materialUnit(const BOMInfo& record, const QString& name)
{
    return record.enumOf(PropKind_Mat)->group(1).value(name);
}

// Takes the server's lifecycle values of the material into the record.
void takeLifecycle(const QMap<QString, QString>& detail, BOMInfo& record)
{
    // A value missing from the answer leaves the record's own in place; template and state are
    // handled separately.
    if (detail.contains(kTemplate))
        record.setProperty(PropKind_Mat, kTemplate, CBasePropertyUnit(detail.value(kTemplate)));
    if (!detail.contains(kState))
        return;
    // Starts from the record's present unit so that its other sub-values survive the update.
    CBasePropertyUnit state = materialUnit(record, kStateName);
    // The state id is kept as a sub-value of the state name's property, and collectLifecycleItems
    // reads it from there. Storing it as a property of its own would leave that check with the old
    // state.
    state.setSubValue(kState, detail.value(kState));
    state.setSubValue(kStateName, detail.value(kStateName));
    state.setValue(detail.value(kStateName));
    record.setProperty(PropKind_Mat, kStateName, state);
}

} // namespace

EbomCheck::EbomCheck(CFuncQHttps& https, QWidget* window, WaitOverlay& overlay)
    : m_replyStep(https, window, overlay)
    , m_processer(std::make_unique<CFuncHttpsDataProcesser>())
{
}

EbomCheck::~EbomCheck() = default;

bool EbomCheck::passes(BOMInfoNode& tree)
{
    LOG(INFO) << "PreSubmitEbom 1";
    QStringList missing;
    if (!checkMaterialsExist(tree, missing)) {
        DlgErrorTipTable::showLines(missing);
        return false;
    }
    LOG(INFO) << "PreSubmitEbom 2";
    // States the server could not give would be checked as the drawing
    // remembers them, which may let a material no longer reusable through.
    if (!queryMaterialsLifecycle(tree))
        return false;
    QVector<LifeStaCheckItem> items;
    collectLifecycleItems(tree, items);
    // With no items, as when all materials are the user's own, the validator is not called and the
    // tree passes.
    if (!items.isEmpty()) {
        try {
            CLifeStaValidator validator;
            validator.validateBatch(CLifeStaValidator::Object_Material, kReusable, items.toList());
        } catch (const CLifeStaValidator::CLifeBatchStaValidateException& refused) {
            // A batch refusal brings a list of messages and is shown as a table; the other
            // exception carries a single message.
            DlgErrorTipTable::showLines(refused.getMsgList());
            LOG(INFO) << "PreSubmitEbom Error CLifeBatchStaValidateException";
            return false;
        } catch (const CLifeStaValidator::CLifeStaValidateException& failed) {
            DlgMessageBox::information(QString(), failed.getMsg());
            return false;
        }
    }
    LOG(INFO) << "PreSubmitEbom 3";
    return true;
}

bool EbomCheck::checkMaterialsExist(const BOMInfoNode& node, QStringList& errors)
{
    bool exists = node.record.enumFlagBit1(PropKind_Mat);
    if (!exists)
        errors.append(node.indexPath() + tr("  material is not Exit In PLM ,Please Add First!"));
    for (const BOMInfoNode* child : node.children()) {
        // The recursive call comes first and its result is just noted, so the walk does not stop
        // at the first missing material and the user gets the full list.
        if (!checkMaterialsExist(*child, errors))
            exists = false;
    }
    return exists;
}

bool EbomCheck::queryMaterialsLifecycle(BOMInfoNode& root)
{
    QJsonObject body;
    QStringList paths;
    // Fills `paths` alongside the request body; the answers are later brought back to their nodes
    // through it.
    CJsonParse::buildMatsDetailRequest(root, body, paths, false);
    if (m_replyStep.postJson(server_call::url(QStringLiteral("/psdm-be/inter/getMatsDetail")), body,
                             {*m_processer, &CFuncHttpsDataProcesser::analyzeMatsDetail, m_processer->matsDetailCode,
                              m_processer->matsDetailMessage})
        != reply_check::Verdict::Usable)
        return false;
    const QVector<QMap<QString, QString>> details = m_processer->matsDetail;
    // Answers are assigned by position alone, so when they do not follow the request none is
    // taken; otherwise one material could receive the state of another.
    if (!detailsFollowRequests(details, body)) {
        m_processer->showAnalysisError(m_replyStep.reply(), QString());
        return false;
    }
    // Detail i belongs to path i. An empty detail or a path that names no node is passed over, and
    // that record keeps its values.
    for (int i = 0; i < details.size() && i < paths.size(); ++i) {
        BOMInfoNode* node = nodeAtIndexPath(root, paths.at(i));
        if (!details.at(i).isEmpty() && node)
            takeLifecycle(details.at(i), node->record);
    }
    return true;
}

void EbomCheck::collectLifecycleItems(const BOMInfoNode& node, QVector<LifeStaCheckItem>& items)
{
    // The user's own materials are exempt from the reuse check. For the others an item is made
    // when at least one of template and state is known.
    if (materialUnit(node.record, QStringLiteral("creator")).getValue() != SessionStore::instance()->getUserId()) {
        const QString templateId = materialUnit(node.record, kTemplate).getValue();
        const QString stateId = materialUnit(node.record, kStateName).subValue(kState);
        if (!templateId.isEmpty() || !stateId.isEmpty())
            items.append({node.indexPath(), templateId, stateId});
    }
    for (const BOMInfoNode* child : node.children())
        collectLifecycleItems(*child, items);
}

// Positions count from 1 and "0" alone stands for the root: "2.1" is the first child of the root's
// second child.
BOMInfoNode* EbomCheck::nodeAtIndexPath(BOMInfoNode& root, const QString& path)
{
    if (path == QLatin1String("0"))
        return &root;
    BOMInfoNode* node = &root;
    // An empty path splits into one empty part, which is no number, so it gives null and not the
    // root.
    for (const QStringRef& part : path.splitRef(QLatin1Char('.'))) {
        bool number = false;
        const int position = part.toInt(&number);
        // A path that leaves the tree names no node (not the root, whose
        // lifecycle values it would overwrite).
        if (!number || position < 1 || position > node->childCount())
            return nullptr;
        node = node->child(position - 1);
    }
    return node;
}
