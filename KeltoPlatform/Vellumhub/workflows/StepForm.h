#pragma once
#include "foundation/JsonRes.h"

#include <QString>

class QFrame;
class QPushButton;
class QWidget;

// What the save wizard's steps build their forms from.
namespace step_form {

// A column of the step's own beside the server's fields: shown, read-only,
// 100 wide; a leading one carries the record's leading flag.
JsonRes ownColumn(const QString& name, const QString& caption, bool leading);
// A named, raised styled panel.
QFrame* panel(const char* name, QWidget* parent);
QPushButton* button(const char* name, const QString& text, QWidget* parent);

// A named layout of `parent` (null: a layout to nest) with the form's
// spacing and these margins.
template <typename Layout>
Layout* formLayout(QWidget* parent, const char* name, int spacing, int margins)
{
    auto* layout = parent ? new Layout(parent) : new Layout();
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins, margins, margins, margins);
    return layout;
}

} // namespace step_form
