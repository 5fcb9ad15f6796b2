#pragma once
#include "viewer/app/CMyToolBar.h"

// The viewer's toolbar (resource 151): 26 places of 18 by 18 pixel buttons
// in a fixed order, the first of which, Open, is hidden by the frame.
class CLookwellBar : public CMyToolBar {
    Q_OBJECT
public:
    static constexpr int kResourceId = 151;
    // Places the frame switches.
    enum Place : int { OpenButton = 0, PrintButton = 11, PrintPreviewButton = 12, PageSetupButton = 13,
                       PrintSeparator = 14 };

    explicit CLookwellBar(QWidget* parent = nullptr);

    // The buttons of resource 151 in their order.
    static const std::vector<Button>& resource();
};
