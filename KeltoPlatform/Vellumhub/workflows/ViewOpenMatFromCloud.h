#pragma once
#include "workflows/ViewOpenFromCloud.h"

// The open dialog's page of the server's materials.
class ViewOpenMatFromCloud : public ViewOpenFromCloud {
    Q_OBJECT

public:
    explicit ViewOpenMatFromCloud(QWidget* parent);

    int recordKind() const override;
};
