/*
 * Lets the user set up how a layout is printed, and keeps the layout, the widgets and a stored
 * history of choices in step. The member fields sit between widgets and layout: takeData() copies
 * widgets into fields, showData() copies fields into widgets, and neither touches the layout. A
 * typical handler calls takeData(), passes the change to the layout or its validator, stores it in
 * the history, then runs the refresh and fill methods, which read the layout back. Reading back
 * matters because one setting can change others, such as paper and rotation. With a preset active,
 * the same handlers run without stopping for the user.
 */
#include "viewer/print/CPageSetupDlg.h"

#include "platform/drawkit/command/InputOptions.h"
#include "platform/drawkit/command/UserIO.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/db/DrawingError.h"
#include "platform/drawkit/db/KitError.h"
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/plot/PlotStyleFile.h"
#include "platform/drawkit/plot/StandardScales.h"
#include "platform/drawkit/render/PlotSettingsValidator.h"
#include "platform/drawkit/render/PointTracker.h"
#include "platform/drawkit/render/PrinterDirectory.h"
#include "platform/drawkit/widgets/PlotStyleTableEditor.h"
#include "shared/modal/ModalAnswerer.h"
#include "shared/modal/ModalBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <glog/logging.h>

#include <cmath>
#include <filesystem>
#include <iterator>

using kelto::drawkit::Layout;
using kelto::drawkit::PlotSettingsValidator;
using kelto::drawkit::StandardScales;
using PlotOption = kelto::drawkit::Layout::PlotOption;

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr int kInches = 0;
constexpr int kPixels = 2;
constexpr int kPlotExtents = 1;
constexpr int kPlotView = 3;
constexpr int kPlotWindow = 4;
constexpr int kPlotLayout = 5;
constexpr int kCustomResolution = 5;

// The position in each of these three lists is the number the layout stores, so their order must
// not change: "Window" stands at 4, which is kPlotWindow, and "Custom" quality at 5, which is
// kCustomResolution.
const char* const kAreaNames[] = {"Display", "Extents", "Limits", "View", "Window", "Layout"};
const char* const kShadePlots[] = {"As displayed", "Wireframe", "Hidden", "Rendered"};
const char* const kQualities[] = {"Draft", "Preview", "Normal", "Presentation", "Maximum", "Custom"};

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

// Six decimals whatever the value: 25.4 gives "25.400000". Used for the read-only figures.
QString fixed(double value)
{
    return QString::asprintf("%.6f", value);
}

// Up to 12 significant digits without trailing zeros, for the fields a user edits: 2.5 stays
// "2.5".
QString shown(double value)
{
    return QString::number(value, 'g', 12);
}

// The platform's combo-box select-string: the first entry that begins with
// `prefix` (without case); from the second entry on, wrapping to the first,
// when `afterFirst`. Selects it; -1 (nothing changed) when none does.
int selectPrefix(QComboBox& combo, const QString& prefix, bool afterFirst)
{
    const int count = combo.count();
    for (int step = 0; step < count; ++step) {
        // With three entries and afterFirst the order tried is 1, 2, 0. With a single entry the
        // remainder brings it back to 0.
        const int index = afterFirst ? (step + 1) % count : step;
        if (combo.itemText(index).startsWith(prefix, Qt::CaseInsensitive)) {
            combo.setCurrentIndex(index);
            return index;
        }
    }
    return -1;
}

int selectExact(QComboBox& combo, const QString& entry)
{
    // MatchFixedString compares the whole text but ignores case. A missing entry leaves the
    // selection as it was.
    const int index = combo.findText(entry, Qt::MatchFixedString);
    if (index >= 0)
        combo.setCurrentIndex(index);
    return index;
}

void fill(QComboBox& combo, const QStringList& entries)
{
    combo.clear();
    combo.addItems(entries);
}

int plotTypeOf(const QString& area)
{
    // The name is looked up because the combo box leaves some areas out, so its index is not the
    // type: without named views "Window" is entry 3 there, but type 4. An unknown name gives 0,
    // Display.
    for (int type = 0; type < int(std::size(kAreaNames)); ++type) {
        if (area == QLatin1String(kAreaNames[type]))
            return type;
    }
    return 0;
}

double numberIn(const QLineEdit& edit, double otherwise)
{
    bool valid = false;
    const double value = edit.text().toDouble(&valid);
    // Empty or unreadable text, "inf" and "nan" all keep the former value. The text is read in the
    // C locale, so "2.5" is a number and "2,5" is not.
    return valid && std::isfinite(value) ? value : otherwise;
}

} // namespace

CPageSetupDlg::CPageSetupDlg(Layout& settings, PlotSettingsValidator& validator,
                             const kelto::drawkit::PrinterDirectory& printers, PrintSettingsHistory history,
                             kelto::drawkit::UserIO* userInput, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_validator(validator), m_printers(printers),
      m_history(std::move(history)), m_userInput(userInput)
{
    setObjectName(QStringLiteral("CPageSetupDlg"));
    setWindowTitle(QStringLiteral("打印设置"));
    buildControls();
}

CPageSetupDlg::~CPageSetupDlg() = default;

// Reads all the widgets at once, so fields changed in code must be shown with showData() before
// this runs again, or the old widget contents overwrite them.
void CPageSetupDlg::takeData()
{
    m_centre = m_centreCheck->isChecked();
    m_displayPlotStyles = m_displayStyles->isChecked();
    m_offsetX = numberIn(*m_offsetXEdit, m_offsetX);
    m_offsetY = numberIn(*m_offsetYEdit, m_offsetY);
    m_orientation = m_landscape->isChecked() ? Landscape : Portrait;
    m_upsideDown = m_upsideDownCheck->isChecked();
    m_customPaperUnits = numberIn(*m_paperUnitsEdit, m_customPaperUnits);
    m_customDrawingUnits = numberIn(*m_drawingUnitsEdit, m_customDrawingUnits);
    m_fit = m_fitCheck->isChecked();
    m_scaleLineweights = m_scaleLineweightsCheck->isChecked();
    m_plotObjectLineweights = m_objectLineweights->isChecked();
    m_plotWithPlotStyles = m_withPlotStyles->isChecked();
    m_plotPaperspaceLast = m_paperspaceLast->isChecked();
    m_hidePaperspaceObjects = m_hidePaperspace->isChecked();
    // The fraction is cut off, not rounded: "300.9" gives 300.
    m_dpi = int(numberIn(*m_dpiEdit, m_dpi));
}

void CPageSetupDlg::showData()
{
    m_centreCheck->setChecked(m_centre);
    m_displayStyles->setChecked(m_displayPlotStyles);
    m_offsetXEdit->setText(shown(m_offsetX));
    m_offsetYEdit->setText(shown(m_offsetY));
    m_landscape->setChecked(m_orientation == Landscape);
    m_portrait->setChecked(m_orientation != Landscape);
    m_upsideDownCheck->setChecked(m_upsideDown);
    m_paperUnitsEdit->setText(shown(m_customPaperUnits));
    m_drawingUnitsEdit->setText(shown(m_customDrawingUnits));
    m_fitCheck->setChecked(m_fit);
    m_scaleLineweightsCheck->setChecked(m_scaleLineweights);
    // With plot styles the styles give the weights: shown ticked, the setting stays.
    m_objectLineweights->setChecked(m_plotObjectLineweights || m_plotWithPlotStyles);
    m_withPlotStyles->setChecked(m_plotWithPlotStyles);
    m_paperspaceLast->setChecked(m_plotPaperspaceLast);
    m_hidePaperspace->setChecked(m_hidePaperspaceObjects);
    m_dpiEdit->setText(QString::number(m_dpi));
}

void CPageSetupDlg::remember(const char* key, const QString& value)
{
    // A history that cannot be written does not stop the dialog: the setting still applies to the
    // layout, it is just not remembered.
    QString error;
    if (m_history.write(key, value, &error))
        return;
    LOG(WARNING) << "the print settings history " << m_history.path().toStdString() << " cannot be written: "
                 << error.toStdString();
    // Nothing in an automatic print waits for a user.
    if (!m_presetActive)
        ModalBox::show(this, QString(), QStringLiteral("Could not open history file."), QMessageBox::Ok);
}

bool CPageSetupDlg::isModelLayout() const
{
    return m_settings.blockRecord() == m_settings.database().modelSpace();
}

QStringList CPageSetupDlg::namedViews() const
{
    constexpr long long kPaperSpaceView = 1;
    const kelto::drawkit::Database& database = m_settings.database();
    QStringList names;
    for (kelto::drawkit::ObjectId id : database.tableRecords("VIEW")) {
        const kelto::drawkit::DbObject* view = database.object(id);
        if (!view)
            continue;
        const bool paperSpace = (view->integer(70).value_or(0) & kPaperSpaceView) != 0;
        // Views are listed for their own kind of space: the model layout takes those without the
        // paper space flag, a sheet those with it.
        if (paperSpace != isModelLayout())
            names << text(database.recordName(id));
    }
    return names;
}

QString CPageSetupDlg::unitLabel(double value) const
{
    // Values from -1 to 1 take the singular: 0.5 and 1 give "inch", 1.5 gives "inches".
    // Millimetres have one form for both.
    const bool single = std::abs(value) <= 1.0;
    switch (m_settings.paperUnits()) {
    case kInches:
        return single ? QStringLiteral("inch") : QStringLiteral("inches");
    case kPixels:
        return single ? QStringLiteral("pixel") : QStringLiteral("pixels");
    default:
        return QStringLiteral("mm");
    }
}

// Has to be called before run(), as OnInitDialog() applies the preset. A blank paper name switches
// the preset off, and the orientation passed with it is then ignored.
void CPageSetupDlg::presetPaper(const QString& paper, int orientation)
{
    const QString trimmed = paper.trimmed();
    m_presetActive = !trimmed.isEmpty();
    if (m_presetActive) {
        m_presetPaper = trimmed;
        m_presetOrientation = orientation;
    }
}

int CPageSetupDlg::run()
{
    // A layout that is not valid ends as a cancel, without a dialog.
    if (!OnInitDialog())
        return QDialog::Rejected;
    if (m_autoAccept) {
        // OnOK() ends in accept(), which sets the result returned next, so the automatic way
        // stores its choices as a click on OK does.
        OnOK();
        return result();
    }
    return ModalAnswerer::exec(*this);
}

int CPageSetupDlg::rotationFor(double paperWidth, double paperHeight, int orientation, bool upsideDown)
{
    // The result counts quarter turns, 0 to 3. On a 210 x 297 sheet orientation 1 needs one turn,
    // and upside down adds two: 3. On a 297 x 210 sheet the same orientation needs none, so upside
    // down gives 2. A square sheet is treated as a wide one. refreshOrientation() does the
    // reverse.
    const int turn = paperHeight > paperWidth ? orientation : 1 - orientation;
    return turn + (upsideDown ? 2 : 0);
}

void CPageSetupDlg::setDevice(const QString& name, const QString& medium, bool skipIfCurrent)
{
    // The medium serves this comparison alone; the validator is given just the device name.
    // Skipping avoids setting a device that the layout has already.
    if (skipIfCurrent && name == text(m_settings.plotDevice()) && medium == text(m_settings.paperName()))
        return;
    m_validator.setPlotCfgNameOrNone(m_settings, name.toStdString());
}

// The steps build on each other: the device decides the papers, then come area, options,
// orientation and scale from the history, and the preset last so that it overrides them. Moving
// the preset up would let remembered choices win over it.
bool CPageSetupDlg::OnInitDialog()
{
    if (!m_settings.isValid())
        return false;
    // The device and style lists are read from the validator further down, so they are refreshed
    // first.
    m_validator.refreshLists();
    setDevice(text(m_settings.plotDevice()), text(m_settings.paperName()), false);
    QStringList devices;
    for (const std::string& device : m_validator.plotDeviceList())
        devices << text(device);
    fill(*m_device, devices);

    // Qt's default printer stands for the system's: there is no properties sheet to show.
    const QString name = m_history.read("DeviceName").value_or(text(m_printers.defaultPrinter())).trimmed();
    // The remembered device, or the default printer when none is remembered, replaces the layout's
    // own device, which is kept when that name is blank.
    if (!name.isEmpty()) {
        selectPrefix(*m_device, name, true);
        setDevice(name, text(m_settings.paperName()), false);
        selectPrefix(*m_device, name, false);
    } else {
        selectPrefix(*m_device, text(m_settings.plotDevice()), false);
    }
    // OnDeviceChanged() starts by reading the widgets, so they must show the fields' values by
    // then.
    showData();
    OnDeviceChanged();

    fillPlotArea(true);
    refreshOffsets();
    refreshOrientation();

    const struct {
        const char* key;
        PlotOption option;
    } plotOptions[] = {{"PlotObjectLW", PlotOption::PlotObjectLineWeights},
                       {"PlotWithPlotStyles", PlotOption::PlotWithPlotStyles},
                       {"PlotPaperspaceLast", PlotOption::PlotPaperSpaceLast},
                       {"HidePaperspaceObjects", PlotOption::HidePaperSpaceObjects}};
    // An option without a history entry keeps the layout's value. Stored text other than exactly
    // "TRUE" switches it off.
    for (const auto& remembered : plotOptions) {
        if (const auto value = m_history.read(remembered.key))
            m_settings.setOption(remembered.option, *value == QLatin1String("TRUE"));
    }

    refreshPlotOptions();
    fillShadePlot();
    fillPlotStyles(true);
    fillViews();
    refreshWindowFields();

    // Just the buttons are set here. OnOrientationChanged() below takes them over and turns the
    // layout, also when nothing was remembered.
    if (const auto landscape = m_history.read("DrawingOrientation")) {
        m_landscape->setChecked(*landscape == QLatin1String("TRUE"));
        m_portrait->setChecked(*landscape != QLatin1String("TRUE"));
    }
    if (const auto upsideDown = m_history.read("PlotUpsideDown"))
        m_upsideDownCheck->setChecked(*upsideDown == QLatin1String("TRUE"));
    OnOrientationChanged();

    // fillScale(true) selects the remembered scale in the list, and OnScaleChanged() then passes
    // it to the layout.
    fillScale(true);
    OnScaleChanged();
    OnCentreChanged();

    // An orientation that is neither of the two leaves the remembered one in force.
    if (m_presetActive && (m_presetOrientation == Portrait || m_presetOrientation == Landscape)) {
        m_landscape->setChecked(m_presetOrientation == Landscape);
        m_portrait->setChecked(m_presetOrientation == Portrait);
        OnOrientationChanged();
    }
    if (m_presetActive && !m_presetPaper.isEmpty()) {
        // The paper is found by the beginning of its name. When none fits, the current paper stays
        // and the other preset steps still run.
        if (selectPrefix(*m_paper, m_presetPaper, true) >= 0)
            OnPaperChanged();
        // A preset print is centred, fitted to the paper and covers the extents. A box that is
        // ticked already needs no handler call. The handlers also store these choices in the
        // history, so the next dialog starts from them.
        if (!m_centreCheck->isChecked()) {
            m_centreCheck->setChecked(true);
            OnCentreChanged();
        }
        if (!m_fitCheck->isChecked()) {
            m_fitCheck->setChecked(true);
            OnFitChanged();
        }
        if (selectPrefix(*m_area, QString::fromLatin1(kAreaNames[kPlotExtents]), false) >= 0)
            m_validator.setPlotType(m_settings, kPlotExtents);
        else
            m_area->setCurrentIndex(0);
        OnAreaChanged();
    }
    return true;
}

void CPageSetupDlg::OnOK()
{
    // An edit still being typed in counts, as when the focus leaves it for OK.
    OnCustomUnitsChanged();
    OnOffsetChanged();
    takeData();
    // Stored with six decimals, 2.5 as "2.500000", which fillScale() reads back as 2.5.
    remember("PaperScaleUnit", QString::asprintf("%f", m_customPaperUnits));
    remember("DrawingScaleUnit", QString::asprintf("%f", m_customDrawingUnits));
    accept();
}

void CPageSetupDlg::OnDeviceChanged()
{
    takeData();
    const QString name = m_device->currentText();
    // The device is remembered before the paper is looked up, and the paper list is asked for
    // after setDevice(), since it belongs to the device the layout has by then.
    remember("DeviceName", name);
    setDevice(name, text(m_settings.paperName()), true);
    selectPrefix(*m_device, name, true);

    const std::vector<std::string> media = m_validator.canonicalMediaNameList(m_settings);
    fill(*m_paper, shownPapers(media));
    const QString paper =
        m_history.read("PageSize").value_or(text(m_validator.localeMediaName(m_settings, m_settings.paperName())));
    // The paper is chosen in this order: the preset's, the remembered one, or the layout's own
    // when none is remembered, and last the first in the list.
    const bool presetFound = m_presetActive && selectPrefix(*m_paper, m_presetPaper, true) >= 0;
    if (!presetFound && selectExact(*m_paper, paper) < 0) {
        const QString first = m_paper->itemText(0);
        // A device without papers ends the update here, so area, offsets and scale keep showing
        // what they did.
        if (first.isEmpty())
            return;
        setPaperShownAs(media, first);
        selectExact(*m_paper, first);
    }
    // The new device can change margins, units and rotation, so the parts that show them are
    // filled anew from the layout.
    fillPlotArea(false);
    refreshOffsets();
    fillScale(false);
    refreshOrientation();
    refreshPlotOptions();
}

void CPageSetupDlg::OnPaperChanged()
{
    takeData();
    // The name is copied first because fill() below empties the list; it is selected again
    // afterwards.
    const QString paper = m_paper->currentText();
    remember("PageSize", paper);
    const std::vector<std::string> media = m_validator.canonicalMediaNameList(m_settings);
    // setPaperShownAs() takes the first medium as its fallback and so needs a list that is not
    // empty.
    if (!media.empty())
        setPaperShownAs(media, paper);
    fill(*m_paper, shownPapers(media));
    selectExact(*m_paper, paper);
    // The wanted orientation stays, but the new sheet may lie the other way: going from 210 x 297
    // to 297 x 210 with orientation 1 changes the rotation from 1 to 0. This must come before
    // refreshOrientation(), which would otherwise work out the orientation from the old rotation.
    applyRotation();
    refreshOrientation();
    fillScale(false);
    refreshOffsets();
}

QStringList CPageSetupDlg::shownPapers(const std::vector<std::string>& media) const
{
    // The list shows the names meant for people, in the order of the canonical ones.
    // setPaperShownAs() finds the way back by comparing the same shown names.
    QStringList papers;
    for (const std::string& medium : media)
        papers << text(m_validator.localeMediaName(m_settings, medium));
    return papers;
}

void CPageSetupDlg::setPaperShownAs(const std::vector<std::string>& media, const QString& paper)
{
    // The first medium stands when no shown name matches. When two media are shown alike, the
    // earlier one is taken.
    std::string canonical = media.front();
    for (const std::string& medium : media) {
        if (text(m_validator.localeMediaName(m_settings, medium)) == paper) {
            canonical = medium;
            break;
        }
    }
    m_validator.setCanonicalMediaName(m_settings, canonical);
}

void CPageSetupDlg::applyRotation()
{
    // Uses the orientation fields, so takeData() has to run before this when a widget was changed.
    m_validator.setPlotRotation(m_settings, rotationFor(m_settings.paperWidth(), m_settings.paperHeight(),
                                                        m_orientation, m_upsideDown));
}

void CPageSetupDlg::refreshOrientation()
{
    const int rotation = m_settings.plotRotation();
    const bool portraitSheet = m_settings.paperHeight() > m_settings.paperWidth();
    // The lowest bit tells an odd number of quarter turns, the next one upside down. Rotation 3 on
    // a 210 x 297 sheet gives orientation 1, upside down; rotation 2 on a 297 x 210 sheet gives
    // the same.
    const int turned = rotation & 1;
    m_orientation = portraitSheet ? turned : 1 - turned;
    m_upsideDown = ((rotation >> 1) & 1) != 0;
    showData();
}

void CPageSetupDlg::OnOrientationChanged()
{
    // Both the orientation buttons and the upside-down box are read here, as the two together make
    // up one rotation.
    takeData();
    remember("DrawingOrientation", yesNo(m_orientation == Landscape));
    remember("PlotUpsideDown", yesNo(m_upsideDown));
    applyRotation();
    refreshOrientation();
    fillScale(false);
    refreshOffsets();
}

void CPageSetupDlg::fillPlotArea(bool withHistory)
{
    // "Limits" exists for the model layout and "Layout" for a sheet, so the third entry depends on
    // which one is set up. "View" is offered when there are views to choose from.
    QStringList areas{QStringLiteral("Display"), QStringLiteral("Extents"),
                      isModelLayout() ? QStringLiteral("Limits") : QStringLiteral("Layout")};
    if (!namedViews().isEmpty())
        areas << QStringLiteral("View");
    areas << QStringLiteral("Window");
    fill(*m_area, areas);
    if (withHistory) {
        if (const auto area = m_history.read("PlotAreaType")) {
            // OnAreaChanged() calls this method again, but with false, so it goes no deeper than
            // that.
            if (selectPrefix(*m_area, *area, true) >= 0)
                OnAreaChanged();
        }
    }
    // Read after the history was applied, as that may have changed it. An unknown type is shown as
    // Display.
    const int type = m_settings.plotType();
    m_views->setVisible(type == kPlotView);
    m_windowButton->setVisible(type == kPlotWindow);
    selectExact(*m_area, QString::fromLatin1(kAreaNames[type >= 0 && type <= kPlotLayout ? type : 0]));
}

void CPageSetupDlg::OnAreaChanged()
{
    takeData();
    // Taken before fillPlotArea() below rebuilds the list the text comes from.
    const QString area = m_area->currentText();
    remember("PlotAreaType", area);
    const int type = plotTypeOf(area);
    // An automatic print does not stop for a pick.
    if (type == kPlotWindow && !m_presetActive)
        pickWindow();
    // Set after the pick, so that the corners are in place when the type turns to Window. A
    // cancelled pick keeps the earlier corners.
    m_validator.setPlotType(m_settings, type);
    fillPlotArea(false);
    // A whole sheet is printed from its own origin and is not fitted, so centring is undone by
    // moving the origin to 0, 0 and a fitted scale is given up. fillScale() disables both boxes to
    // match.
    if (type == kPlotLayout) {
        if (m_settings.option(PlotOption::Centered))
            m_validator.setPlotOrigin(m_settings, 0.0, 0.0);
        if (m_fit)
            m_validator.setUseStandardScale(m_settings, false);
    }
    refreshOrientation();
    fillScale(false);
    refreshOffsets();
}

void CPageSetupDlg::pickWindow()
{
    // Saves what has been typed before the dialog leaves the screen.
    takeData();
    // The dialog must be out of the way and its owner enabled, since a modal dialog blocks the
    // window the corners are picked in.
    hide();
    if (QWidget* owner = parentWidget()) {
        owner->setEnabled(true);
        owner->raise();
    }
    // Without user input there is nothing to pick with: the dialog comes straight back and the
    // window stays as it was.
    if (m_userInput) {
        try {
            const kelto::drawkit::Point3 first =
                m_userInput->getPoint("Specify first corner:", kelto::drawkit::InputOptions::kNoProjection);
            // Draws the rectangle from the first corner while the second is picked. It is passed
            // by address and lives until both picks are over.
            kelto::drawkit::PointTracker frame(first, kelto::drawkit::PointTracker::Shape::Rectangle);
            const kelto::drawkit::Point3 second = m_userInput->getPoint(
                "Specify opposite corner:",
                kelto::drawkit::InputOptions::kNoProjection | kelto::drawkit::InputOptions::kRectangle, &frame);
            m_validator.setPlotWindowArea(m_settings, first.x, first.y, second.x, second.y);
        } catch (const kelto::drawkit::KitError& error) {
            // The exception ends here, so the dialog is shown again also after a cancelled pick.
            LOG(INFO) << "no window was picked: " << error.description();
        }
    }
    show();
    refreshWindowFields();
}

void CPageSetupDlg::fillScale(bool withHistory)
{
    // Applying the history needs the list and fields filled first, so this branch calls the method
    // once more with false and then lays the remembered values over the result. That second call
    // does not come through here.
    if (withHistory) {
        // No entry counts as not fitted.
        if (m_history.read("FitToPaper").value_or(QString()) == QLatin1String("TRUE"))
            m_validator.setStdScaleType(m_settings, StandardScales::kScaledToFit);
        else
            m_validator.setUseStandardScale(m_settings, false);
        refreshOrientation();
        fillScale(false);
        if (const auto scale = m_history.read("PaperScaleValues"))
            selectExact(*m_scale, *scale);
        // Kept as stored: a scale of 2.5 stays 2.5.
        if (const auto units = m_history.read("PaperScaleUnit"))
            m_customPaperUnits = units->toDouble();
        if (const auto units = m_history.read("DrawingScaleUnit"))
            m_customDrawingUnits = units->toDouble();
        // The remembered custom scale is the layout's own until a standard one is chosen.
        if (!m_fit && (m_history.read("PaperScaleUnit") || m_history.read("DrawingScaleUnit")))
            m_validator.setCustomPrintScale(m_settings, m_customPaperUnits, m_customDrawingUnits);
        if (const auto weights = m_history.read("PaperScaleLineWeights"))
            m_scaleLineweights = *weights == QLatin1String("TRUE");
        // The fields were changed after the inner call showed them, so they are shown once more.
        showData();
        refreshOffsets();
        return;
    }
    QStringList scales;
    for (const auto& scale : StandardScales::all())
        scales << text(scale.name);
    // Entry 0 stands for a scale of the user's own. From there on the list index equals the
    // standard scale type, which lets OnScaleChanged() pass the index on as the type.
    scales[0] = QStringLiteral("Custom");
    fill(*m_scale, scales);
    const bool standard = m_settings.option(PlotOption::UseStandardScale);
    const int type = m_settings.standardScaleType();
    const bool layoutArea = m_settings.plotType() == kPlotLayout;
    // A custom scale, or a type outside the table, is shown as "Custom".
    m_scale->setCurrentIndex(standard && type > 0 && type < StandardScales::kCount ? type : 0);
    m_fit = standard && type == StandardScales::kScaledToFit && !layoutArea;
    m_scaleLineweights = m_settings.option(PlotOption::ScaleLineWeights);
    if (layoutArea) {
        m_centre = false;
        m_fit = false;
    }
    // Scaling line weights can be chosen for a sheet, not for the model layout.
    m_scaleLineweightsCheck->setEnabled(!isModelLayout());
    m_fitCheck->setEnabled(!layoutArea);
    m_centreCheck->setEnabled(!layoutArea);
    // While fitting, the paper decides the scale, so the list and both unit fields are locked.
    for (QWidget* custom : std::initializer_list<QWidget*>{m_scale, m_paperUnitsEdit, m_drawingUnitsEdit})
        custom->setEnabled(!m_fit);
    const kelto::drawkit::StandardScale* row = StandardScales::ofType(type);
    // A standard scale shows the units from its table row. A fitted or custom one shows the units
    // the layout holds, as does a type without a row.
    if (standard && !m_fit && row) {
        m_customPaperUnits = row->paperUnits;
        m_customDrawingUnits = row->drawingUnits;
    } else {
        m_customPaperUnits = m_settings.plotScalePaperUnits();
        m_customDrawingUnits = m_settings.plotScaleDrawingUnits();
    }
    m_drawingUnitLabel->setText(std::abs(m_customDrawingUnits) <= 1.0 ? QStringLiteral("unit")
                                                                      : QStringLiteral("units"));
    showData();
}

void CPageSetupDlg::OnScaleChanged()
{
    takeData();
    const int index = m_scale->currentIndex();
    // Choosing "Custom", entry 0, changes nothing in the layout: the scale stays until other units
    // are typed in.
    if (index > 0)
        m_validator.setStdScaleType(m_settings, index);
    remember("PaperScaleValues", m_scale->itemText(index));
    refreshOrientation();
    fillScale(false);
    refreshOffsets();
}

void CPageSetupDlg::OnCustomUnitsChanged()
{
    const double paperUnits = m_customPaperUnits;
    const double drawingUnits = m_customDrawingUnits;
    takeData();
    // The fields still held the last values shown, so equal numbers mean nothing was edited.
    // Without this test, leaving a unit field untouched would turn a standard scale into a custom
    // one. With 1 and 2 shown and 5 typed for the second, the layout gets 1 to 5.
    if (paperUnits == m_customPaperUnits && drawingUnits == m_customDrawingUnits)
        return;
    m_validator.setCustomPrintScale(m_settings, m_customPaperUnits, m_customDrawingUnits);
    refreshOrientation();
    fillScale(false);
    refreshOffsets();
}

void CPageSetupDlg::OnFitChanged()
{
    takeData();
    if (m_fit)
        m_validator.setStdScaleType(m_settings, StandardScales::kScaledToFit);
    else
        m_validator.setUseStandardScale(m_settings, false);
    remember("FitToPaper", yesNo(m_fit));
    refreshOrientation();
    fillScale(false);
    refreshOffsets();
}

void CPageSetupDlg::OnScaleLineweightsChanged()
{
    takeData();
    // Must be stored in the layout before fillScale(), which reads the option back into the field.
    m_settings.setOption(PlotOption::ScaleLineWeights, m_scaleLineweights);
    remember("PaperScaleLineWeights", yesNo(m_scaleLineweights));
    refreshOrientation();
    fillScale(false);
    refreshOffsets();
}

void CPageSetupDlg::OnCentreChanged()
{
    takeData();
    m_validator.setPlotCentered(m_settings, m_centre);
    // Remembered before refreshOffsets(), which takes the centring from the history first and
    // would show the former choice otherwise.
    remember("CenterThePlot", yesNo(m_centre));
    refreshOrientation();
    refreshOffsets();
    fillScale(false);
}

void CPageSetupDlg::OnOffsetChanged()
{
    const double shownX = m_offsetX;
    const double shownY = m_offsetY;
    takeData();
    // Nothing is sent to the layout when both offsets equal the values last shown.
    if (shownX == m_offsetX && shownY == m_offsetY)
        return;
    // The layout holds the origin in millimetres, while inches are shown for paper measured in
    // inches: 2 typed gives 50.8.
    const double factor = m_settings.paperUnits() == kInches ? kMillimetresPerInch : 1.0;
    double x = m_offsetX * factor;
    double y = m_offsetY * factor;
    // A quarter turn swaps the axes between what is shown and what is stored: 10 and 20 on a sheet
    // with rotation 1 or 3 are stored as 20 and 10. refreshOffsets() swaps them back.
    if (m_settings.plotRotation() % 2)
        std::swap(x, y);
    m_validator.setPlotOrigin(m_settings, x, y);
    refreshOrientation();
    refreshOffsets();
    fillScale(false);
}

void CPageSetupDlg::refreshOffsets()
{
    const auto remembered = m_history.read("CenterThePlot");
    // The remembered choice wins over the layout's own option, which counts when nothing was
    // remembered.
    m_centre = remembered ? *remembered == QLatin1String("TRUE") : m_settings.option(PlotOption::Centered);
    m_offsetXEdit->setEnabled(!m_centre);
    m_offsetYEdit->setEnabled(!m_centre);
    Layout::Point origin = m_settings.plotOrigin();
    // The reverse of OnOffsetChanged(): swap first, then divide, so a stored 50.8 shows as 2 on
    // paper measured in inches.
    if (m_settings.plotRotation() % 2)
        std::swap(origin.x, origin.y);
    const double factor = m_settings.paperUnits() == kInches ? kMillimetresPerInch : 1.0;
    m_offsetX = origin.x / factor;
    m_offsetY = origin.y / factor;
    const Layout::Point imageOrigin = m_settings.paperImageOrigin();
    m_imageOriginX->setText(fixed(imageOrigin.x));
    m_imageOriginY->setText(fixed(imageOrigin.y));
    const Layout::Margins margins = m_settings.margins();
    // This order, left, bottom, right, top, has to match the order of the labels in m_margins.
    const double sides[] = {margins.left, margins.bottom, margins.right, margins.top};
    for (int side = 0; side < 4; ++side)
        m_margins[side]->setText(fixed(sides[side]));
    m_canonicalPaper->setText(text(m_settings.paperName()));
    m_offsetXUnit->setText(unitLabel(m_offsetX));
    m_offsetYUnit->setText(unitLabel(m_offsetY));
    showData();
}

void CPageSetupDlg::refreshPlotOptions()
{
    m_plotObjectLineweights = m_settings.option(PlotOption::PlotObjectLineWeights);
    m_plotWithPlotStyles = m_settings.option(PlotOption::PlotWithPlotStyles);
    m_plotPaperspaceLast = m_settings.option(PlotOption::PlotPaperSpaceLast);
    m_hidePaperspaceObjects = m_settings.option(PlotOption::HidePaperSpaceObjects);
    // The two paper space options mean nothing for the model layout, so their boxes are locked
    // there.
    m_paperspaceLast->setEnabled(!isModelLayout());
    m_hidePaperspace->setEnabled(!isModelLayout());
    // Plot styles bring their own line weights, so this box is locked while they are used.
    // OnPlotOptionsChanged() relies on the lock to tell a shown tick from a chosen one.
    m_objectLineweights->setEnabled(!m_plotWithPlotStyles);
    showData();
}

void CPageSetupDlg::OnPlotOptionsChanged()
{
    takeData();
    // A box shown ticked for the plot styles' sake keeps the setting as it was.
    if (!m_objectLineweights->isEnabled())
        m_plotObjectLineweights = m_settings.option(PlotOption::PlotObjectLineWeights);
    remember("PlotObjectLW", yesNo(m_plotObjectLineweights));
    remember("PlotWithPlotStyles", yesNo(m_plotWithPlotStyles));
    remember("PlotPaperspaceLast", yesNo(m_plotPaperspaceLast));
    remember("HidePaperspaceObjects", yesNo(m_hidePaperspaceObjects));
    // The layout gets the real setting, not the tick: with object weights off and plot styles on,
    // the box shows a tick but false is stored, so switching the styles off brings back the empty
    // box.
    m_settings.setOption(PlotOption::PlotObjectLineWeights, m_plotObjectLineweights);
    m_settings.setOption(PlotOption::PlotWithPlotStyles, m_plotWithPlotStyles);
    m_settings.setOption(PlotOption::PlotPaperSpaceLast, m_plotPaperspaceLast);
    m_settings.setOption(PlotOption::HidePaperSpaceObjects, m_hidePaperspaceObjects);
    refreshPlotOptions();
}

void CPageSetupDlg::fillShadePlot()
{
    QStringList shadePlots;
    for (const char* shadePlot : kShadePlots)
        shadePlots << QString::fromLatin1(shadePlot);
    fill(*m_shadePlot, shadePlots);
    QStringList qualities;
    for (const char* quality : kQualities)
        qualities << QString::fromLatin1(quality);
    fill(*m_quality, qualities);
    const int mode = m_settings.shadePlotMode();
    const int level = m_settings.shadePlotResolution();
    // The stored number is the list index. One outside the list shows the first entry.
    m_shadePlot->setCurrentIndex(mode >= 0 && mode < m_shadePlot->count() ? mode : 0);
    m_quality->setCurrentIndex(level >= 0 && level < m_quality->count() ? level : 0);
    // The layout's own resolution is taken for the Custom level; at other levels the field keeps
    // its former number.
    if (level == kCustomResolution)
        m_dpi = m_settings.shadePlotCustomDpi();
    bool qualityEnabled = true;
    if (isModelLayout()) {
        // In the model layout the quality can be chosen for "As displayed" (0) and "Rendered" (3).
        // A sheet leaves the quality open but locks the shade mode.
        qualityEnabled = mode == 0 || mode == 3;
        m_shadePlot->setEnabled(true);
    } else {
        m_shadePlot->setEnabled(false);
    }
    m_quality->setEnabled(qualityEnabled);
    // A resolution can be typed when the level is Custom and the quality itself is open.
    m_dpiEdit->setEnabled(level == kCustomResolution && qualityEnabled);
    showData();
}

void CPageSetupDlg::OnShadePlotChanged()
{
    takeData();
    m_settings.setShadePlotMode(m_shadePlot->currentIndex());
    m_settings.setShadePlotResolution(m_quality->currentIndex());
    // The typed resolution is stored for the Custom level alone, so choosing another level leaves
    // the layout's number as it was.
    if (m_quality->currentIndex() == kCustomResolution)
        m_settings.setShadePlotCustomDpi(m_dpi);
    fillShadePlot();
}

void CPageSetupDlg::fillPlotStyles(bool reload)
{
    const QString none = QStringLiteral("None");
    if (reload) {
        QStringList sheets{none};
        for (const std::string& sheet : m_validator.plotStyleSheetList())
            sheets << text(sheet);
        fill(*m_styleTable, sheets);
        const QString name = m_history.read("PlotStyleFiles").value_or(text(m_settings.styleSheet()));
        int found = -1;
        // A preset print with no style table named looks for "acad.ctb" by the beginning of the
        // name, without case. In the dialog an empty name means "None".
        if (m_presetActive) {
            found = !name.isEmpty() && name != none ? selectExact(*m_styleTable, name)
                                                    : selectPrefix(*m_styleTable, QStringLiteral("acad.ctb"), false);
        } else {
            found = selectExact(*m_styleTable, name.isEmpty() ? none : name);
        }
        // A table that is no longer in the list falls back to "None", the first entry.
        if (found < 0)
            m_styleTable->setCurrentIndex(0);
        // Passes the selection to the layout and the history, so a fallback replaces the
        // remembered name too.
        OnStyleChanged();
    }
    // Showing plot styles on screen can be switched for a sheet alone. This part runs without a
    // reload as well, after the box was changed.
    m_displayStyles->setEnabled(!isModelLayout());
    m_displayPlotStyles = m_settings.option(PlotOption::DisplayPlotStyles);
    showData();
}

void CPageSetupDlg::OnStyleChanged()
{
    // Entry 0 is "None" and -1 means nothing is selected; both give the layout an empty sheet name
    // and lock the edit button.
    const bool none = m_styleTable->currentIndex() <= 0;
    m_editStyle->setEnabled(!none);
    const QString sheet = none ? QString() : m_styleTable->currentText();
    m_validator.setCurrentStyleSheet(m_settings, sheet.toStdString());
    remember("PlotStyleFiles", sheet);
}

void CPageSetupDlg::OnDisplayPlotStylesChanged()
{
    takeData();
    m_settings.setOption(PlotOption::DisplayPlotStyles, m_displayPlotStyles);
    // The list of tables has not changed, so false refreshes just the box.
    fillPlotStyles(false);
}

// The editor works on a copy read from the file; nothing is written back.
void CPageSetupDlg::OnEditStyleTable()
{
    const QString name = m_styleTable->currentText();
    const std::filesystem::path file = std::filesystem::path(m_validator.styleSheetFolder()) / name.toStdString();
    kelto::drawkit::DrawingError error;
    auto table = kelto::drawkit::PlotStyleFile::readFile(file.string(), &error);
    // A table that cannot be read is logged and the editor stays closed; the selection does not
    // change.
    if (!table) {
        LOG(WARNING) << "the plot style table " << file.string() << " cannot be read: " << error.message;
        return;
    }
    kelto::drawkit::PlotStyleTableEditor::edit(name, *table, window());
}

void CPageSetupDlg::fillViews()
{
    fill(*m_views, namedViews());
    m_views->setEnabled(m_views->count() > 0);
    // When the layout names no view in the list, the selection is left as filling the list made
    // it.
    selectExact(*m_views, text(m_settings.viewName()));
}

void CPageSetupDlg::OnViewChanged()
{
    m_validator.setPlotViewName(m_settings, m_views->currentText().toStdString());
}

void CPageSetupDlg::refreshWindowFields()
{
    const Layout::Point lower = m_settings.windowLowerLeft();
    const Layout::Point upper = m_settings.windowUpperRight();
    // The lower left corner comes first, then the upper right, x before y, in step with
    // m_windowFields. The fields just show the layout's window, which pickWindow() sets.
    const double corners[] = {lower.x, lower.y, upper.x, upper.y};
    for (int corner = 0; corner < 4; ++corner)
        m_windowFields[corner]->setText(fixed(corners[corner]));
}
