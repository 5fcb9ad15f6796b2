/*
 * Turns each plug-in command into a pipe read or a write-back. A save is the longest path: the
 * answer is parsed into CadDataStore, taken out again as a tree, given its default amounts, folded
 * so that equal main files share a line, and stored over the first version. The amounts have to be
 * set before the fold, since the fold adds them up and counts a missing one as 0. An edit stops
 * after the parse, so its record stays in the store as it was read.
 */
#include "shell/CMySWControler.h"

#include "foundation/BOMInfoNode.h"
#include "foundation/CadDataStore.h"

#include <cmath>

namespace {

const QString kAmount = QStringLiteral("amount");
// Amounts are counts or measures; six decimals keep every value the server takes.
constexpr int kAmountDecimals = 6;

double amountValue(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString amountOf(const BOMInfo& record)
{
    CBasePropertyUnit amount;
    record.getProperty(PropKind_Ebom, kAmount, amount);
    return amount.getValue();
}

} // namespace

CMySWControler::CMySWControler(QObject* parent) : InterFace_CMyPluginControler(parent)
{
}

bool CMySWControler::handleCommand(int cmd, QString& failure)
{
    switch (cmd) {
    case PipeCmd_SaveToCloud:
        return readAssembly(failure);
    case PipeCmd_EditMatAndDoc:
        return readActiveModel(failure);
    case PipeCmd_WriteMaterial:
    case PipeCmd_WriteDocument:
        writeBackRecord(static_cast<PipeCmdEnum>(cmd));
        return true;
    case PipeCmd_WriteEbom:
        writeBackEbom();
        return true;
    default:
        return true;
    }
}

bool CMySWControler::readAssembly(QString& failure)
{
    QString answer;
    if (!requestData(PipeCmd_ReadAssembly, QString(), answer, failure) || !parseCadData(answer, failure))
        return false;
    BOMInfoNode tree;
    CadDataStore::instance()->getCadData(tree);
    setDefaultAmounts(tree);
    BOMInfoNode folded;
    // The fold only fills the lines below its target, so the root's own record is copied here.
    folded.record = tree.record;
    mergeSameFileChildren(tree, folded);
    CadDataStore::instance()->setCadData(folded);
    return true;
}

bool CMySWControler::readActiveModel(QString& failure)
{
    QString answer;
    return requestData(PipeCmd_ReadActiveModel, QString(), answer, failure) && parseCadData(answer, failure);
}

// The first occurrence of a file keeps its record and its lines; later ones only add their amount.
// Two lines of one file with amounts 2 and 3 become one line with 5.
void CMySWControler::mergeSameFileChildren(const BOMInfoNode& source, BOMInfoNode& target)
{
    for (const BOMInfoNode* component : source.children()) {
        const QString mainFile = documentsOf(component->record).mainFileUrl();
        BOMInfoNode* line = nullptr;
        if (!mainFile.isEmpty()) {
            for (BOMInfoNode* candidate : target.children()) {
                if (documentsOf(candidate->record).mainFileUrl() == mainFile) {
                    line = candidate;
                    break;
                }
            }
        }
        if (line) {
            CBasePropertyUnit sum(addAmounts(amountOf(line->record), amountOf(component->record)));
            line->record.setProperty(PropKind_Ebom, kAmount, sum);
            continue;
        }
        // Only the record is copied; the recursion adds the lines, folding them on the way.
        BOMInfoNode copy;
        copy.record = component->record;
        mergeSameFileChildren(*component, *target.appendChild(copy));
    }
}

QString CMySWControler::addAmounts(const QString& one, const QString& other)
{
    // Fixed notation never yields an exponent and always has a decimal point, so cutting zeros
    // cannot reach the whole digits: 1.5 and 98.5 give "100.000000", then "100.", then "100".
    QString text = QString::number(amountValue(one) + amountValue(other), 'f', kAmountDecimals);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative sum rounds to "-0.000000", which the trimming leaves as "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}
