// The page setup dialog's controls: made once, laid out as the dialog's
// template places them, each named by its control id so that callers and
// tests find it, and wired to the dialog's handlers.
#include "viewer/print/CPageSetupDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

// Builds the page setup dialog's widgets in one pass and routes user actions to the handlers. Four
// small helpers create a control as a child of the dialog and store its id as the object name;
// buildControls() puts the results into group boxes, and those boxes into a three-column grid.
// Adding a control to a group's layout makes the group its parent, so a lookup by name has to
// search recursively. The member pointers stay null until buildControls() has run, and the
// connections come last because they need those pointers. No combo box is filled and no setting is
// read here.
QComboBox* CPageSetupDlg::addCombo(int id)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::number(id));
    return combo;
}

QCheckBox* CPageSetupDlg::addCheck(int id, const QString& label)
{
    auto* check = new QCheckBox(label, this);
    check->setObjectName(QString::number(id));
    return check;
}

// `allowed` is a regular expression that the whole text must match while the user types. An empty
// pattern installs no validator, which leaves the field open to any text, such as a paper name.
// The edit owns its validator, so both are deleted together.
QLineEdit* CPageSetupDlg::addEdit(int id, const QString& allowed)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    if (!allowed.isEmpty())
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(allowed), edit));
    return edit;
}

// With the default empty text the label is a placeholder whose text is set later through its
// pointer or its object name.
QLabel* CPageSetupDlg::addLabel(int id, const QString& label)
{
    auto* shownLabel = new QLabel(label, this);
    shownLabel->setObjectName(QString::number(id));
    return shownLabel;
}

// Meant to run once per dialog: the grid becomes the dialog's layout, and Qt does not install a
// second layout over an existing one.
void CPageSetupDlg::buildControls()
{
    const QString digits = QStringLiteral("[0-9]*");
    // Scales and offsets may be fractional: one decimal point besides the digits.
    const QString decimal = QStringLiteral("[0-9]*\\.?[0-9]*");
    // Only the offsets take a minus sign: "-2.5" passes here, while "2-5" and "1e3" cannot be
    // typed. Each part of the pattern is optional, so "", "-" and "." count as acceptable too and
    // still reach the handlers through editingFinished.
    const QString signedDecimal = QStringLiteral("-?[0-9]*\\.?[0-9]*");

    auto* grid = new QGridLayout(this);

    auto* printer = new QGroupBox(QStringLiteral("打印机"), this);
    auto* printerGrid = new QGridLayout(printer);
    m_device = addCombo(1143);
    printerGrid->addWidget(new QLabel(QStringLiteral("名称:"), printer), 0, 0);
    printerGrid->addWidget(m_device, 0, 1);
    // Plain char literals, so they are read back with fromUtf8 and the compiler has to store them
    // as UTF-8.
    const char* const printerLabels[] = {"名称:", "打印机:", "位置:", "描述:"};
    // Row 0 already has its caption and the device combo, so it gets just the value label; rows 1
    // to 3 get a caption as well. The value labels have ids 217 to 220, for example 219 in row 2,
    // and are kept in no member: the object name is the way to reach them.
    for (int row = 0; row < 4; ++row) {
        if (row > 0)
            printerGrid->addWidget(new QLabel(QString::fromUtf8(printerLabels[row]), printer), row, 0);
        printerGrid->addWidget(addLabel(217 + row), row, 2);
    }
    grid->addWidget(printer, 0, 0, 1, 2);

    auto* styles = new QGroupBox(QStringLiteral("打印样式"), this);
    auto* stylesGrid = new QGridLayout(styles);
    m_styleTable = addCombo(1268);
    m_editStyle = new QPushButton(QStringLiteral("..."), this);
    // Push buttons and radio buttons have no add helper, so their ids are set by hand.
    m_editStyle->setObjectName(QStringLiteral("1269"));
    m_displayStyles = addCheck(1276, QStringLiteral("显示打印样式"));
    stylesGrid->addWidget(m_styleTable, 0, 0);
    stylesGrid->addWidget(m_editStyle, 0, 1);
    stylesGrid->addWidget(m_displayStyles, 1, 0, 1, 2);
    grid->addWidget(styles, 0, 2);

    auto* shade = new QGroupBox(QStringLiteral("着色打印视口"), this);
    auto* shadeGrid = new QGridLayout(shade);
    m_shadePlot = addCombo(1150);
    m_quality = addCombo(1275);
    m_dpiEdit = addEdit(1152, digits);
    shadeGrid->addWidget(new QLabel(QStringLiteral("着色打印"), shade), 0, 0);
    shadeGrid->addWidget(m_shadePlot, 0, 1);
    shadeGrid->addWidget(new QLabel(QStringLiteral("打印质量"), shade), 1, 0);
    shadeGrid->addWidget(m_quality, 1, 1);
    shadeGrid->addWidget(new QLabel(QStringLiteral("DPI"), shade), 2, 0);
    shadeGrid->addWidget(m_dpiEdit, 2, 1);
    grid->addWidget(shade, 1, 2);

    auto* paper = new QGroupBox(QStringLiteral("页面大小"), this);
    m_paper = addCombo(1135);
    (new QVBoxLayout(paper))->addWidget(m_paper);
    grid->addWidget(paper, 1, 0, 1, 2);

    auto* options = new QGroupBox(QStringLiteral("打印选项"), this);
    auto* optionsBox = new QVBoxLayout(options);
    m_objectLineweights = addCheck(1262, QStringLiteral("打印对象线宽"));
    m_withPlotStyles = addCheck(1264, QStringLiteral("使用打印样式打印"));
    m_paperspaceLast = addCheck(1265, QStringLiteral("使用上一次图纸空间打印"));
    m_hidePaperspace = addCheck(1263, QStringLiteral("隐藏图纸空间对象"));
    // The array gives the order from top to bottom, which is not the order of the ids.
    for (QCheckBox* check : {m_objectLineweights, m_withPlotStyles, m_paperspaceLast, m_hidePaperspace})
        optionsBox->addWidget(check);
    grid->addWidget(options, 2, 2);

    auto* area = new QGroupBox(QStringLiteral("打印区域"), this);
    auto* areaGrid = new QGridLayout(area);
    m_area = addCombo(1148);
    m_views = addCombo(1149);
    m_windowButton = new QPushButton(QStringLiteral("Window<"), this);
    m_windowButton->setObjectName(QStringLiteral("1257"));
    areaGrid->addWidget(new QLabel(QStringLiteral("区域:"), area), 0, 0);
    areaGrid->addWidget(m_area, 0, 1);
    areaGrid->addWidget(m_views, 1, 1);
    areaGrid->addWidget(m_windowButton, 1, 2);
    grid->addWidget(area, 2, 0);

    auto* offset = new QGroupBox(QStringLiteral("偏移设置"), this);
    auto* offsetGrid = new QGridLayout(offset);
    m_offsetXEdit = addEdit(1137, signedDecimal);
    m_offsetYEdit = addEdit(1138, signedDecimal);
    // Both unit labels start empty, since the unit is not known while the controls are built.
    m_offsetXUnit = addLabel(1146);
    m_offsetYUnit = addLabel(1147);
    m_centreCheck = addCheck(1258, QStringLiteral("居中"));
    offsetGrid->addWidget(new QLabel(QStringLiteral("X:"), offset), 0, 0);
    offsetGrid->addWidget(m_offsetXEdit, 0, 1);
    offsetGrid->addWidget(m_offsetXUnit, 0, 2);
    offsetGrid->addWidget(new QLabel(QStringLiteral("Y:"), offset), 1, 0);
    offsetGrid->addWidget(m_offsetYEdit, 1, 1);
    offsetGrid->addWidget(m_offsetYUnit, 1, 2);
    offsetGrid->addWidget(m_centreCheck, 2, 0, 1, 3);
    grid->addWidget(offset, 3, 0);

    auto* scale = new QGroupBox(QStringLiteral("打印比例"), this);
    auto* scaleGrid = new QGridLayout(scale);
    m_fitCheck = addCheck(1259, QStringLiteral("自动适配页面"));
    m_scale = addCombo(1136);
    // Read across the rows as an equation: 1 and 50 give "1 mm = 50" followed by the drawing unit.
    // The pattern has no sign, but it does admit 0 and an empty field.
    m_paperUnitsEdit = addEdit(1139, decimal);
    m_drawingUnitsEdit = addEdit(1140, decimal);
    m_drawingUnitLabel = addLabel(1145);
    m_scaleLineweightsCheck = addCheck(1260, QStringLiteral("Scale lineweights"));
    scaleGrid->addWidget(m_fitCheck, 0, 0, 1, 3);
    scaleGrid->addWidget(new QLabel(QStringLiteral("比例:"), scale), 1, 0);
    scaleGrid->addWidget(m_scale, 1, 1, 1, 2);
    scaleGrid->addWidget(m_paperUnitsEdit, 2, 0);
    scaleGrid->addWidget(addLabel(1144, QStringLiteral("mm =")), 2, 1);
    scaleGrid->addWidget(m_drawingUnitsEdit, 3, 0);
    scaleGrid->addWidget(m_drawingUnitLabel, 3, 1);
    scaleGrid->addWidget(m_scaleLineweightsCheck, 4, 0, 1, 3);
    grid->addWidget(scale, 3, 1);

    auto* orientation = new QGroupBox(QStringLiteral("图形方向"), this);
    auto* orientationBox = new QVBoxLayout(orientation);
    // The two radio buttons exclude each other because they end up under the same parent, the
    // orientation group. Moving one to another group would allow both to be checked.
    m_portrait = new QRadioButton(QStringLiteral("纵向"), this);
    m_portrait->setObjectName(QStringLiteral("1141"));
    m_landscape = new QRadioButton(QStringLiteral("横向"), this);
    m_landscape->setObjectName(QStringLiteral("1142"));
    m_upsideDownCheck = addCheck(1261, QStringLiteral("颠倒打印"));
    orientationBox->addWidget(m_portrait);
    orientationBox->addWidget(m_landscape);
    orientationBox->addWidget(m_upsideDownCheck);
    grid->addWidget(orientation, 3, 2);

    // Values for the program's own reading, never shown.
    m_imageOriginX = addEdit(1267, QString());
    // Y has the lower id, 1266, and X has 1267.
    m_imageOriginY = addEdit(1266, QString());
    for (int side = 0; side < 4; ++side)
        m_margins[side] = addEdit(1270 + side, QString());
    m_canonicalPaper = addEdit(1274, QString());
    for (int corner = 0; corner < 4; ++corner)
        m_windowFields[corner] = addEdit(1277 + corner, QString());
    // The hidden edits are in no layout, so they would otherwise show at the dialog's top left
    // corner. The range 1266 to 1280 also covers ids of other controls, such as combo 1268 and
    // check box 1276, but the search returns line edits only. The visible edits, 1137 to 1140 and
    // 1152, lie below the range.
    for (QLineEdit* hidden : findChildren<QLineEdit*>()) {
        const int id = hidden->objectName().toInt();
        if (id >= 1266 && id <= 1280) {
            hidden->hide();
            hidden->setEnabled(false);
        }
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("IDOK"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    grid->addWidget(buttons, 4, 0, 1, 3);

    // OK goes to OnOK() and not straight to accept(), so the dialog's own closing work runs first.
    // Cancel calls QDialog::reject(), which closes with Rejected and by itself restores no plot
    // setting.
    connect(ok, &QPushButton::clicked, this, &CPageSetupDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // activated and clicked are sent for user actions only, not for setCurrentIndex() or
    // setChecked(), so a handler can update other controls without setting off their handlers.
    // With currentIndexChanged or toggled it would. activated also comes when the user picks the
    // entry that is already current.
    connect(m_device, QOverload<int>::of(&QComboBox::activated), this, &CPageSetupDlg::OnDeviceChanged);
    connect(m_paper, QOverload<int>::of(&QComboBox::activated), this, &CPageSetupDlg::OnPaperChanged);
    connect(m_portrait, &QRadioButton::clicked, this, &CPageSetupDlg::OnOrientationChanged);
    connect(m_landscape, &QRadioButton::clicked, this, &CPageSetupDlg::OnOrientationChanged);
    connect(m_upsideDownCheck, &QCheckBox::clicked, this, &CPageSetupDlg::OnOrientationChanged);
    connect(m_area, QOverload<int>::of(&QComboBox::activated), this, &CPageSetupDlg::OnAreaChanged);
    connect(m_windowButton, &QPushButton::clicked, this, &CPageSetupDlg::pickWindow);
    connect(m_views, QOverload<int>::of(&QComboBox::activated), this, &CPageSetupDlg::OnViewChanged);
    connect(m_scale, QOverload<int>::of(&QComboBox::activated), this, &CPageSetupDlg::OnScaleChanged);
    // editingFinished comes on Return or loss of focus, not on each key, so a half-typed number is
    // not applied.
    connect(m_paperUnitsEdit, &QLineEdit::editingFinished, this, &CPageSetupDlg::OnCustomUnitsChanged);
    connect(m_drawingUnitsEdit, &QLineEdit::editingFinished, this, &CPageSetupDlg::OnCustomUnitsChanged);
    connect(m_fitCheck, &QCheckBox::clicked, this, &CPageSetupDlg::OnFitChanged);
    connect(m_scaleLineweightsCheck, &QCheckBox::clicked, this, &CPageSetupDlg::OnScaleLineweightsChanged);
    connect(m_centreCheck, &QCheckBox::clicked, this, &CPageSetupDlg::OnCentreChanged);
    connect(m_offsetXEdit, &QLineEdit::editingFinished, this, &CPageSetupDlg::OnOffsetChanged);
    connect(m_offsetYEdit, &QLineEdit::editingFinished, this, &CPageSetupDlg::OnOffsetChanged);
    // One handler serves all four options, and it is not told which box was clicked; it has to
    // read their states from the controls.
    for (QCheckBox* check : {m_objectLineweights, m_withPlotStyles, m_paperspaceLast, m_hidePaperspace})
        connect(check, &QCheckBox::clicked, this, &CPageSetupDlg::OnPlotOptionsChanged);
    connect(m_shadePlot, QOverload<int>::of(&QComboBox::activated), this, &CPageSetupDlg::OnShadePlotChanged);
    connect(m_quality, QOverload<int>::of(&QComboBox::activated), this, &CPageSetupDlg::OnShadePlotChanged);
    connect(m_dpiEdit, &QLineEdit::editingFinished, this, &CPageSetupDlg::OnShadePlotChanged);
    connect(m_styleTable, QOverload<int>::of(&QComboBox::activated), this, &CPageSetupDlg::OnStyleChanged);
    connect(m_displayStyles, &QCheckBox::clicked, this, &CPageSetupDlg::OnDisplayPlotStylesChanged);
    connect(m_editStyle, &QPushButton::clicked, this, &CPageSetupDlg::OnEditStyleTable);
}
