/*
 * Builds a scrolling form from grouped field definitions and supplies the steps that the material
 * and document views share for filling, comparing and submitting a record. buildForm has to run
 * first: the field list is not stored but read back from the controls, and collectFields passes it
 * on wherever server values are turned into units. A record's group 1 holds current values and
 * group 2 received ones; fillForm shows the first that is not empty. For a submission,
 * passesSubmitChecks comes first, submissionRow and submissionBody shape the data, and
 * postSubmission sends it and writes the saved values back into the record and the form.
 */
#include "editing/ViewPropertyForm.h"

#include "editing/DlgRefChoose.h"
#include "foundation/CBizValidateException.h"
#include "foundation/CBizValidator.h"
#include "foundation/CFuncQHttps.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/CJsonParse.h"
#include "serverapi/ServerCall.h"
#include "serverapi/WaitOverlay.h"
#include "widgets/CMyAdaptiveWidget.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/DlgMessageBox.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The action that passesSubmitChecks has checkLifeState test for a record on the server.
constexpr int kEditableAction = 2;
// Values that came from the server.

bool isReferenceControl(int controlType)
{
    // Fields carry their control type as a number, so each name is converted by CJsonParse before
    // it is compared.
    for (const char* control : {"refer", "treerefer", "listrefer"}) {
        if (controlType == CJsonParse::controlTypeCode(QLatin1String(control)))
            return true;
    }
    return false;
}

bool isModifierField(const QString& name)
{
    // changedFields skips these names: they differ whenever someone else has saved and would
    // report a change even if no other field had one.
    return name == QLatin1String("modifier_name") || name == QLatin1String("modifier")
        || name == QLatin1String("modifiedtime");
}

} // namespace

ViewPropertyForm::ViewPropertyForm(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("CenterWidget"));
}

void ViewPropertyForm::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // Emitted at each show despite its name; a receiver that wants only the first one must
    // disconnect itself.
    emit signal_FirstShow();
}

// Groups appear in the order of `groupKeys`, and a key without an entry in `groups` is skipped.
// With zero or negative `columns` the form stays empty, which also protects the division by
// `columns` in buildGroup.
void ViewPropertyForm::buildForm(int columns, const QStringList& groupKeys,
                                 const QMap<QString, QVector<JsonRes>>& groups)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(15, 20, 20, 30);
    layout->setSpacing(0);
    if (columns > 0) {
        for (const QString& key : groupKeys) {
            if (groups.contains(key))
                layout->addWidget(buildGroup(key, groups.value(key), columns));
        }
    }
    // The layout is complete before the widget is handed over, since QScrollArea sizes it at this
    // point. A widget set earlier is deleted, so a second buildForm replaces the old controls.
    setWidget(content);
    // Holds the content at the size it has just been given, so a smaller view scrolls instead of
    // squeezing the rows.
    content->setMinimumSize(content->size());
    QApplication::processEvents();
}

QWidget* ViewPropertyForm::buildGroup(const QString& key, const QVector<JsonRes>& fields, int columns)
{
    auto* group = new QWidget;
    // The key doubles as object name, by which showCustomRows finds its group.
    group->setObjectName(key);
    group->setMinimumHeight(1);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(buildGroupHeader(key), 0, 0, 1, columns);
    // The header fills grid row 0 across all columns, hence the + 1. With two columns, field 3
    // lands in row 3 / 2 + 1 = 2, column 3 % 2 = 1.
    for (int i = 0; i < fields.size(); ++i)
        grid->addWidget(buildFieldRow(fields.at(i)), i / columns + 1, i % columns);
    return group;
}

QWidget* ViewPropertyForm::buildGroupHeader(const QString& key)
{
    auto* header = new QWidget;
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(20);
    auto* caption = new QPushButton(key);
    caption->setObjectName(QStringLiteral("infoLable"));
    layout->addWidget(caption);
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line, 1);
    return header;
}

QWidget* ViewPropertyForm::buildFieldRow(const JsonRes& field)
{
    auto* row = new QWidget;
    // The row is `mBack` and its control `mValue`; fieldControls and showCustomRows search by
    // these names.
    row->setObjectName(QStringLiteral("mBack"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    // A field that may not be empty gets an asterisk before its caption.
    auto* label = new QLabel(field.bIsNull ? field.cShowCaption : QStringLiteral("*") + field.cShowCaption);
    label->setObjectName(QStringLiteral("mlable"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedSize(140, 40);
    layout->addWidget(label);
    auto* control = new CMyAdaptiveWidget(field);
    control->setObjectName(QStringLiteral("mValue"));
    layout->addWidget(control);
    // Both slots are virtual, so an override in the derived view receives the signal, with the
    // control as its sender(). The clicked signal is overloaded, which is why the QString version
    // is picked explicitly.
    connect(control, &CMyAdaptiveWidget::sig_dataChanged, this, &ViewPropertyForm::slot_childEditChange);
    connect(control, qOverload<QString>(&CMyAdaptiveWidget::sig_clicked), this,
            &ViewPropertyForm::slot_childEditclicked);
    return row;
}

QList<CMyAdaptiveWidget*> ViewPropertyForm::fieldControls() const
{
    // Before buildForm there is no content widget; callers then get an empty list and not a null
    // access.
    if (!widget())
        return {};
    return widget()->findChildren<CMyAdaptiveWidget*>(QStringLiteral("mValue"));
}

QVector<JsonRes> ViewPropertyForm::collectFields() const
{
    QVector<JsonRes> fields;
    for (const CMyAdaptiveWidget* control : fieldControls())
        fields.append(control->field());
    return fields;
}

// The pointer leads into `fields`, so it is valid only while that vector lives unchanged. Null
// means that no field has the name; with duplicates the first one wins.
const JsonRes* ViewPropertyForm::findField(const QVector<JsonRes>& fields, const QString& name)
{
    for (const JsonRes& field : fields) {
        if (field.cItemName == name)
            return &field;
    }
    return nullptr;
}

void ViewPropertyForm::fillForm(const CBasePropertyEnum& record, bool notify)
{
    // Events run between fields, and one of them may close this form; the
    // record is then often the gone form's own, so the fill stops.
    const QPointer<ViewPropertyForm> alive(this);
    for (const QPointer<CMyAdaptiveWidget> control : fieldControls()) {
        QApplication::processEvents();
        if (!alive)
            return;
        if (!control)
            continue;
        const QString name = control->field().cItemName;
        // A current value hides a received one: with `A-1` in group 1 and `B-2` in group 2 the
        // control shows `A-1`. When both are empty, setData is not called and the control keeps
        // what it shows.
        const CBasePropertyUnit current = record.group(1).value(name);
        const CBasePropertyUnit received = record.group(2).value(name);
        if (!current.isEmpty())
            control->setData(current, notify);
        else if (!received.isEmpty())
            control->setData(received, notify);
    }
}

void ViewPropertyForm::pickReference(int refModule)
{
    const QPointer<CMyAdaptiveWidget> control = qobject_cast<CMyAdaptiveWidget*>(sender());
    if (!control || !isReferenceControl(control->field().iControlType))
        return;
    // Copied before the dialog opens, because its event loop can outlive the control; the guarded
    // pointer is tested again once the dialog has closed.
    const JsonRes field = control->field();
    DlgRefChoose picker(field, refModule, this);
    if (picker.exec() != QDialog::Accepted || !control)
        return;
    CBasePropertyUnit chosen;
    picker.selectedRef(chosen);
    // The aliases tell submissionRow under which keys to send the parts of the chosen value;
    // without them only the plain value would go out. The choice is then set with notification on,
    // unlike the values filled in by fillForm.
    chosen.setAliases(field.extraMap);
    control->setData(chosen, true);
}

void ViewPropertyForm::showNotice(const QString& text)
{
    DlgMessageBox::information(QString(), text);
}

bool ViewPropertyForm::changesField(const ChangeList& changes, const QString& itemName)
{
    // Only the item name is set in the key, so the lookup relies on JsonRes being ordered by that
    // name alone.
    JsonRes field;
    field.cItemName = itemName;
    return changes.contains(field);
}

// An equal pubts on both sides settles the matter without comparing fields. If it differs, the
// result is true only when changedFields finds a difference. The early returns leave `changes` as
// it was, so the caller has to supply it empty.
bool ViewPropertyForm::changedOnServer(const QMap<QString, QString>& detail, const CBasePropertyEnum& record,
                                       ChangeList& changes) const
{
    if (detail.isEmpty())
        return false;
    const QVector<JsonRes> fields = collectFields();
    PropertyUnitMap server;
    CFuncHttpsDataProcesser::fillUnitsFromJson(fields, detail, server);
    if (record.group(1).value(QStringLiteral("pubts")).getValue() == server.value(QStringLiteral("pubts")).getValue())
        return false;
    changes = changedFields(fields, server, record);
    return !changes.isEmpty();
}

ViewPropertyForm::ChangeList ViewPropertyForm::changedFields(const QVector<JsonRes>& fields,
                                                             const PropertyUnitMap& server,
                                                             const CBasePropertyEnum& record)
{
    ChangeList changes;
    for (auto unit = server.cbegin(); unit != server.cend(); ++unit) {
        const JsonRes* field = findField(fields, unit.key());
        // Compared are only items that have a control on the form and a unit in group 1; others
        // from the server could be neither shown nor judged.
        if (isModifierField(unit.key()) || !field || !record.group(1).contains(unit.key()))
            continue;
        // Stores the server's value, so the confirmation lists what an upload would overwrite.
        if (record.group(1).value(unit.key()).getValue() != unit.value().getValue())
            changes.insert(*field, unit.value());
    }
    return changes;
}

QStringList ViewPropertyForm::changeLines(const ChangeList& changes)
{
    QStringList lines;
    for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
        const JsonRes& field = change.key();
        const QString value = change.value().getValue();
        // An enumeration is shown by its caption. If `1` maps to `Open`, a field captioned `State`
        // gives `State:Open`; a value missing from the map, say `7`, gives `State:7`.
        const bool captioned = field.bEnum && field.enumMap.contains(value);
        lines << field.cShowCaption + QStringLiteral(":") + (captioned ? field.enumMap.value(value) : value);
    }
    return lines;
}

// A plain unit is written under its own name, even when empty. A reference is split by its aliases
// instead: with the alias `partclassid` for the sub-value `id`, and `12` as that sub-value, the
// row gets `partclassid` = `12` and nothing under the unit's own name. Empty sub-values are left
// out, which the completeness checks of the views rely on.
QJsonObject ViewPropertyForm::submissionRow(const CBasePropertyEnum& record)
{
    QJsonObject row;
    const PropertyUnitMap& values = record.group(1);
    for (auto unit = values.cbegin(); unit != values.cend(); ++unit) {
        if (!unit.value().hasAliases()) {
            row.insert(unit.key(), unit.value().getValue());
            continue;
        }
        const QMap<QString, QString>& aliases = unit.value().aliases();
        for (auto alias = aliases.cbegin(); alias != aliases.cend(); ++alias) {
            const QString text = unit.value().subValue(alias.value());
            if (!text.isEmpty())
                row.insert(alias.key(), text);
        }
    }
    return row;
}

// The document service and the material service name the same four lock fields differently;
// copyLockState works with either set.
const ViewPropertyForm::LockNames& ViewPropertyForm::documentLockNames()
{
    static const LockNames names{QStringLiteral("lock_by_name"), QStringLiteral("lock_time"), QStringLiteral("lock_by"),
                                 QStringLiteral("edit_state")};
    return names;
}

const ViewPropertyForm::LockNames& ViewPropertyForm::materialLockNames()
{
    static const LockNames names{QStringLiteral("lockedby_userName"), QStringLiteral("lockedtime"),
                                 QStringLiteral("lockedby"), QStringLiteral("editingstate")};
    return names;
}

// The holder's name, time and id are copied only when the reply has all three, so the record never
// mixes an old holder with a new time. pubts and the state are copied one by one. What counts is
// that the key is present: an empty value is copied too and so clears a former holder.
void ViewPropertyForm::copyLockState(const QMap<QString, QString>& values, const LockNames& names,
                                     CBasePropertyEnum& record)
{
    const QStringList holder{names.holderName, names.time, names.holder};
    QStringList copied;
    for (const QString& name : {QStringLiteral("pubts"), names.state}) {
        if (values.contains(name))
            copied << name;
    }
    if (std::all_of(holder.begin(), holder.end(), [&values](const QString& name) { return values.contains(name); }))
        copied << holder;
    for (const QString& name : copied)
        record.setProperty(name, CBasePropertyUnit(values.value(name)));
}

// The form rules are checked first and need no lifecycle ids. A new record is done after them;
// only one on the server must also be in a state that allows the action.
bool ViewPropertyForm::passesSubmitChecks(CBizValidator& validator, const CBasePropertyEnum& record)
{
    try {
        validator.validate();
    } catch (const CBizValidateException& refusal) {
        DlgMessageBox::information(QString(), refusal.getMsg());
        return false;
    }
    if (!record.isModified())
        return true;
    const OverlayCover cover(*DlgLoading_Gen::getInstance(), this);
    return checkLifeState(kEditableAction, record);
}

QJsonObject ViewPropertyForm::submissionBody(const QJsonArray& rows, bool onServer)
{
    // Both keys are present in every body, and the one that does not apply holds an empty array.
    return QJsonObject{{QStringLiteral("add"), onServer ? QJsonArray() : rows},
                       {QStringLiteral("update"), onServer ? rows : QJsonArray()}};
}

void ViewPropertyForm::takeSavedValues(const QMap<QString, QString>& saved, CBasePropertyEnum& record)
{
    PropertyUnitMap units;
    CFuncHttpsDataProcesser::fillUnitsFromJson(collectFields(), saved, units);
    // The saved values become current ones in the form, so they get the same origin as a user's
    // edit.
    for (CBasePropertyUnit& unit : units)
        unit.setOrigin(CBasePropertyUnit::kFormOrigin);
    record.insertUnits(units, true);
    // Makes a later submission of this record an update and no longer an addition.
    record.setFlags(CBasePropertyEnum::FlagOnServer);
    // Filled before group 2 is reset, so a field without a current value can still show the
    // received one.
    fillForm(record, false);
    record.resetGroup2();
}

void ViewPropertyForm::postSubmission(ReplyStep& step, CFuncHttpsDataProcesser& processer, const SubmitRoute& route,
                                      const QJsonObject& body, CBasePropertyEnum& record, const QString& noReason)
{
    // The route's member pointers are applied to `processer` here, which lets one function serve
    // both services. An unusable reply ends the submission without signal_SubmitRes.
    if (step.postJson(server_call::url(route.path), body,
                      {processer, route.analyze, processer.*route.code, processer.*route.message})
        != reply_check::Verdict::Usable)
        return;
    // The server can answer properly and still refuse to save. An empty reason is replaced by
    // `noReason`, because an empty text in the signal stands for success.
    if (!(processer.*route.success)) {
        const QString reason = processer.*route.message;
        emit signal_SubmitRes(reason.isEmpty() ? noReason : reason);
        return;
    }
    takeSavedValues(processer.*route.saved, record);
    emit signal_SubmitRes(QString());
}
