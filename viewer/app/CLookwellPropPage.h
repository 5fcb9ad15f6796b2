#pragma once
#include <QWidget>

// The viewer's property page. It has no properties and nothing in the
// viewer shows it; its class id and programmatic identifier are kept for
// whatever registers viewer components by them. There is no component
// registry here to register it with, so it is an empty page with its
// caption.
class CLookwellPropPage : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kClassId = "{C64836CB-068A-4992-9BA1-F620C4C7BD0C}";
    static constexpr const char* kProgId = "LOOKWELL.LookwellPropPage.1";
    static constexpr const char* kTypeName = "Lookwell Property Page";

    explicit CLookwellPropPage(QWidget* parent = nullptr);
};
