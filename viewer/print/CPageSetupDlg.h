#pragma once
#include "viewer/print/PrintSettingsHistory.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace kelto::drawkit {
class Layout;
class PlotSettingsValidator;
class PrinterDirectory;
class UserIO;
} // namespace kelto::drawkit
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The page setup of a layout ("打印设置"): device, paper, plot style table,
// shade plot, plot area, offset, scale, orientation and plot options, each
// change made through the plot settings validator at once and remembered in
// the print settings history, from which the next page setup starts. The
// controls carry their numeric ids as object names.
//
// An automatic print presets a paper and an orientation (presetPaper), which
// the page setup applies with centring, fitting and the extents; with a
// preset nothing waits for a user: a remembered "Window" area is not picked
// and a history that cannot be written is logged, not shown. In auto-accept
// mode run() confirms the dialog right after its initialisation.
class CPageSetupDlg : public QDialog {
    Q_OBJECT
public:
    enum Orientation : int { Portrait = 0, Landscape = 1, NoOrientation = 4095 };

    CPageSetupDlg(kelto::drawkit::Layout& settings, kelto::drawkit::PlotSettingsValidator& validator,
                  const kelto::drawkit::PrinterDirectory& printers, PrintSettingsHistory history,
                  kelto::drawkit::UserIO* userInput, QWidget* parent = nullptr);
    ~CPageSetupDlg() override;

    // An empty paper (after trimming) clears the preset.
    void presetPaper(const QString& paper, int orientation);
    void setAutoAccept(bool on) { m_autoAccept = on; }
    // Initialises and runs the dialog through the viewer's dialog seam (or
    // accepts it at once in auto-accept mode); Rejected when it cannot start.
    int run();
    // False when the layout gives nothing to set up.
    bool OnInitDialog();
    void OnOK();

    // The plot rotation for an orientation on a paper: portrait 0 and
    // landscape 1 on a portrait sheet, the other way round on a landscape
    // one, plus 2 when upside down.
    static int rotationFor(double paperWidth, double paperHeight, int orientation, bool upsideDown);

private:
    void buildControls();
    QComboBox* addCombo(int id);
    QCheckBox* addCheck(int id, const QString& text);
    QLineEdit* addEdit(int id, const QString& allowed);
    QLabel* addLabel(int id, const QString& text = QString());

    // Members from the controls, and the controls from the members.
    void takeData();
    void showData();
    void remember(const char* key, const QString& value);
    static QString yesNo(bool on) { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
    bool isModelLayout() const;
    QStringList namedViews() const;
    QString unitLabel(double value) const;

    void setDevice(const QString& name, const QString& medium, bool skipIfCurrent);
    // The device's media as the paper list shows them.
    QStringList shownPapers(const std::vector<std::string>& media) const;
    // The medium shown as `paper` becomes the settings' paper; the first
    // medium when none is shown so.
    void setPaperShownAs(const std::vector<std::string>& media, const QString& paper);
    void applyRotation();
    void OnDeviceChanged();
    void OnPaperChanged();
    void OnOrientationChanged();
    void fillPlotArea(bool withHistory);
    void OnAreaChanged();
    void pickWindow();
    void fillScale(bool withHistory);
    void OnScaleChanged();
    void OnCustomUnitsChanged();
    void OnFitChanged();
    void OnScaleLineweightsChanged();
    void OnCentreChanged();
    void OnOffsetChanged();
    void refreshOffsets();
    void refreshOrientation();
    void refreshPlotOptions();
    void OnPlotOptionsChanged();
    void fillShadePlot();
    void OnShadePlotChanged();
    void fillPlotStyles(bool reload);
    void OnStyleChanged();
    void OnDisplayPlotStylesChanged();
    void OnEditStyleTable();
    void fillViews();
    void OnViewChanged();
    void refreshWindowFields();

    kelto::drawkit::Layout& m_settings;
    kelto::drawkit::PlotSettingsValidator& m_validator;
    const kelto::drawkit::PrinterDirectory& m_printers;
    PrintSettingsHistory m_history;
    kelto::drawkit::UserIO* m_userInput;

    bool m_centre = false;
    bool m_displayPlotStyles = false;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    int m_orientation = Portrait;
    bool m_upsideDown = false;
    double m_customPaperUnits = 1.0;
    double m_customDrawingUnits = 1.0;
    bool m_fit = false;
    bool m_scaleLineweights = false;
    bool m_plotObjectLineweights = false;
    bool m_plotWithPlotStyles = false;
    bool m_plotPaperspaceLast = false;
    bool m_hidePaperspaceObjects = false;
    int m_dpi = 0;

    bool m_presetActive = false;
    QString m_presetPaper;
    int m_presetOrientation = NoOrientation;
    bool m_autoAccept = false;

    QComboBox* m_device = nullptr;
    QComboBox* m_styleTable = nullptr;
    QPushButton* m_editStyle = nullptr;
    QCheckBox* m_displayStyles = nullptr;
    QComboBox* m_shadePlot = nullptr;
    QComboBox* m_quality = nullptr;
    QLineEdit* m_dpiEdit = nullptr;
    QComboBox* m_paper = nullptr;
    QCheckBox* m_objectLineweights = nullptr;
    QCheckBox* m_withPlotStyles = nullptr;
    QCheckBox* m_paperspaceLast = nullptr;
    QCheckBox* m_hidePaperspace = nullptr;
    QComboBox* m_area = nullptr;
    QComboBox* m_views = nullptr;
    QPushButton* m_windowButton = nullptr;
    QLineEdit* m_offsetXEdit = nullptr;
    QLineEdit* m_offsetYEdit = nullptr;
    QLabel* m_offsetXUnit = nullptr;
    QLabel* m_offsetYUnit = nullptr;
    QCheckBox* m_centreCheck = nullptr;
    QComboBox* m_scale = nullptr;
    QCheckBox* m_fitCheck = nullptr;
    QLineEdit* m_paperUnitsEdit = nullptr;
    QLineEdit* m_drawingUnitsEdit = nullptr;
    QLabel* m_drawingUnitLabel = nullptr;
    QCheckBox* m_scaleLineweightsCheck = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QCheckBox* m_upsideDownCheck = nullptr;
    // Hidden, disabled fields: paper image origin, margins, canonical paper
    // name and the window's corners.
    QLineEdit* m_imageOriginX = nullptr;
    QLineEdit* m_imageOriginY = nullptr;
    QLineEdit* m_margins[4] = {};
    QLineEdit* m_canonicalPaper = nullptr;
    QLineEdit* m_windowFields[4] = {};
};
