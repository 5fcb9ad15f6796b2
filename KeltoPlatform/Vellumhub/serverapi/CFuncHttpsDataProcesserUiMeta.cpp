// Analyzers of the server's UI metadata: the groups of a form, the columns
// and view model of a list, and the conditions of a saved search.
#include "serverapi/CFuncHttpsDataProcesser.h"

namespace {

// Forms are always laid out in three columns.
constexpr int kFormColumns = 3;
const QString kNamingMember = QStringLiteral("cNameResid");

} // namespace

bool CFuncHttpsDataProcesser::readBillForm(const QString& text, const QStringList& groupKeys, int& code,
                                           QString& message, int& columns, QStringList& captions,
                                           QMap<QString, QVector<JsonRes>>& groups)
{
    const ReplyState state = readReply(text, code, message);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    columns = kFormColumns;
    captions.clear();
    groups.clear();
    // A group the bill lacks is left out; the form shows the others.
    for (const QString& key : groupKeys) {
        QString caption;
        QVector<JsonRes> fields;
        if (readFormFields(kNamingMember, key, caption, fields)) {
            captions.append(caption);
            groups.insert(caption, fields);
        }
    }
    return true;
}

bool CFuncHttpsDataProcesser::analyzeBillMeta(const QString& text)
{
    return readBillForm(text, billContainerKeys.documentFormGroups, billMetaCode, billMetaMessage, billMetaColumns,
                        billMetaCaptions, billMetaGroups);
}

bool CFuncHttpsDataProcesser::analyzeBillMetaCustom(const QString& text)
{
    return readBillForm(text, billContainerKeys.materialFormGroups, billMetaCustomCode, billMetaCustomMessage,
                        billMetaCustomColumns, billMetaCustomCaptions, billMetaCustomGroups);
}

bool CFuncHttpsDataProcesser::readBillViewModel(const QString& text, const QString& listKey, int& code,
                                                QString& message, QVector<JsonRes>& fields, TextMap& viewModel)
{
    const ReplyState state = readReply(text, code, message);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    // The view model belongs to this reply alone: one of an earlier bill
    // must not lend its members to this one.
    fields.clear();
    viewModel.clear();
    if (!readListColumns(kNamingMember, listKey, fields))
        return false;
    const JsonValue* model = memberAt(document(), {"data", "viewmodel"});
    if (!model)
        return true;
    return objectToMap(*model, viewModel);
}

bool CFuncHttpsDataProcesser::analyzeBillViewModel(const QString& text)
{
    return readBillViewModel(text, billContainerKeys.documentList, billViewModelCode, billViewModelMessage,
                             billViewModelFields, billViewModelMap);
}

bool CFuncHttpsDataProcesser::analyzeBillViewModelGds(const QString& text)
{
    return readBillViewModel(text, billContainerKeys.materialList, billViewModelGdsCode, billViewModelGdsMessage,
                             billViewModelGdsFields, billViewModelGdsMap);
}

bool CFuncHttpsDataProcesser::analyzeSearchSolution(const QString& text)
{
    const ReplyState state = readReply(text, searchSolutionCode, searchSolutionMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    searchSolutionFields.clear();
    const JsonValue* data = findMember(document(), "data");
    const JsonValue* common = data ? findMember(*data, "CommonModel") : nullptr;
    const JsonValue* all = data ? findMember(*data, "AllFilterModel") : nullptr;
    if (!common || !common->IsArray() || !all || !all->IsArray())
        return false;
    QStringList commonTitles;
    for (const JsonValue& item : common->GetArray()) {
        if (const JsonValue* title = findMember(item, "itemTitle"))
            commonTitles.append(valueToText(*title));
    }
    // The conditions the solution offers, in the order of the full model,
    // each described by its full entry.
    for (const JsonValue& item : all->GetArray()) {
        const JsonValue* title = findMember(item, "itemTitle");
        JsonRes field;
        if (title && commonTitles.contains(valueToText(*title)) && readFilterItem(item, field))
            searchSolutionFields.append(field);
    }
    return true;
}
