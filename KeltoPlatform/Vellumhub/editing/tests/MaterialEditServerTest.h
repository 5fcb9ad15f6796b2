#pragma once
#include "editing/ViewMaterialEdit.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <initializer_list>
#include <memory>
#include <utility>

#include "EditingServerTest.h"

namespace editing_tests {

extern const QString kDetailPath;
extern const QString kAutoCodePath;
extern const QString kLockPath;
extern const QString kSubmitPath;
extern const QString kDefineListPath;
extern const QString kLifecyclePath;

// Material P-1003 B on plmsim, unlocked at start.
extern const QString kFoundId;
CBasePropertyEnum foundMaterial();

// A material of these current values.
CBasePropertyEnum material(std::initializer_list<std::pair<QString, QString>> values);
// A class as the class picker gives it: its name, with its columns as
// sub-values and the class field's return map as aliases.
CBasePropertyUnit pickedClass(const QString& id, const QString& name);

// A session with the tenant's configuration and the material edit view
// against plmsim; the view runs shown, as in its dialog.
class MaterialEditServerTest : public EditingServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows a view on `record` and waits until its first show has ended.
    ViewMaterialEdit& showView(const CBasePropertyEnum& record);
    CBasePropertyEnum record() const;
    QString current(const QString& name) const;
    // The stored material `id` as plmsim keeps it.
    QJsonObject stored(const QString& id) { return storedRecord("materials", id); }

    std::unique_ptr<ViewMaterialEdit> m_view;
    std::unique_ptr<QSignalSpy> m_needClose;
    std::unique_ptr<QSignalSpy> m_submitted;
};

} // namespace editing_tests
