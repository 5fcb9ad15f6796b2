/*
 * Builds one form from a fixed table of fields and photographs it in three states. Each table row
 * becomes a field description, which in turn makes an adaptive widget that gets either a value or
 * a placeholder.
 */
#include "AdaptiveScenes.h"

#include "Gallery.h"

#include "foundation/CBasePropertyUnit.h"
#include "foundation/JsonRes.h"
#include "widgets/CMyAdaptiveWidget.h"

#include <QFormLayout>
#include <QLabel>
#include <QWidget>

#include <vector>

namespace {

// For a field with an enumeration, the value is the key and not the text: "st" stands for "Steel".
// An empty enumeration marks a plain field.
struct SceneField {
    const char* caption;
    int controlType;
    QMap<QString, QString> enumeration;
    const char* value;
};

const std::vector<SceneField> kFields{
    {"Name", 40, {}, "Hex bolt M8x40"},
    {"Weight (kg)", 39, {}, "0.02"},
    {"Material", 43, {{"st", "Steel"}, {"al", "Aluminium"}, {"br", "Brass"}}, "st"},
    {"Make or buy", 44, {{"m", "Make"}, {"b", "Buy"}}, "b"},
    {"Supplier", 55, {}, "Ostrel Tooling"},
    {"Released on", 46, {}, "2024-05-01"},
    {"Drawing", 59, {}, "Open"},
};

void shootForm(Gallery& gallery, const QString& name, bool canModify, bool filled)
{
    QWidget form;
    form.setObjectName(QStringLiteral("form"));
    // The selector names the form itself; a bare background rule would cascade into the child
    // widgets and change how the fields look.
    form.setStyleSheet(QStringLiteral("QWidget#form { background: white; }"));
    form.setAutoFillBackground(true);
    form.setFixedWidth(420);
    auto* layout = new QFormLayout(&form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(8);
    for (const SceneField& scene : kFields) {
        JsonRes field;
        field.cShowCaption = QString::fromUtf8(scene.caption);
        field.iControlType = scene.controlType;
        // Derived from the map, so the flag and the choices cannot disagree: the three materials
        // give true, the empty map of "Name" gives false.
        field.bEnum = !scene.enumeration.isEmpty();
        field.enumMap = scene.enumeration;
        field.bCanModify = canModify;
        auto* widget = new CMyAdaptiveWidget(field, &form);
        widget->setObjectName(QStringLiteral("mValue"));
        if (filled)
            widget->setData(CBasePropertyUnit(QString::fromUtf8(scene.value)), false);
        else
            widget->setPlaceholderText(QStringLiteral("Please enter ") + field.cShowCaption);
        // The layout puts the label under the form as well, so the form on the stack deletes
        // labels and fields when it goes out of scope.
        layout->addRow(new QLabel(field.cShowCaption), widget);
    }
    gallery.shoot(form, name);
}

} // namespace

void shootAdaptiveScenes(Gallery& gallery)
{
    shootForm(gallery, QStringLiteral("adaptive_form_filled"), true, true);
    shootForm(gallery, QStringLiteral("adaptive_form_read_only"), false, true);
    shootForm(gallery, QStringLiteral("adaptive_form_empty"), true, false);
}
