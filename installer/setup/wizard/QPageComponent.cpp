/*
 * Builds the page that picks components and the folder, and keeps the tree, component states,
 * space labels and Install button in step. A setMode call with a mode other than -1 must come
 * first, since it supplies the manager and the root and platform items. A click in the tree then
 * sets component states, recomputes the marks above the item and refreshes the sizes; a folder
 * typed or browsed ends in updateSpaceInfo. The Install button checks the folder, hands it to the
 * target table and only then emits signalInstall.
 */
#include "installer/setup/wizard/QPageComponent.h"

#include "installer/setup/components/ComManager.h"
#include "installer/setup/components/InstallComponent.h"
#include "installer/setup/files/QFileTool.h"
#include "installer/setup/files/QDiskSpace.h"
#include "installer/setup/files/QToolkit.h"
#include "installer/setup/wizard/SetwiseResources.h"
#include "shared/modal/ModalAnswerer.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

const QString QPageComponent::kDefaultInstallDir = QStringLiteral("/opt/Merrow/Kelto/");

namespace {

QString componentFormText(const char* source)
{
    // The form's texts are looked up under "QtInstallContent", whereas tr() in this class uses the
    // context QPageComponent. QT_TRANSLATE_NOOP at the callers only marks the literals for
    // extraction.
    return QCoreApplication::translate("QtInstallContent", source);
}

_ArpComponent componentOf(const QTreeWidgetItem* item)
{
    // An item without this data yields a default-constructed _ArpComponent, which is why callers
    // test the result before using it.
    return item->data(0, ComManager::kComponentRole).value<_ArpComponent>();
}

// Gives a whole subtree one check state, and sets its components to 0 for Unchecked and to 1 for
// any other state. An item without a component still passes the state to its children and shows
// the mark.
void applyState(QTreeWidgetItem* item, Qt::CheckState state)
{
    for (int i = 0; i < item->childCount(); ++i)
        applyState(item->child(i), state);
    if (const _ArpComponent component = componentOf(item))
        component->setState(state == Qt::Unchecked ? 0 : 1);
    item->setCheckState(0, state);
}

// An item without children counts as partially checked.
Qt::CheckState stateFromChildren(const QTreeWidgetItem* item)
{
    if (item->childCount() == 0)
        return Qt::PartiallyChecked;
    // A checked and an unchecked child together clear both flags and give PartiallyChecked; a
    // single partial child clears both by itself.
    bool allChecked = true;
    bool allUnchecked = true;
    for (int i = 0; i < item->childCount(); ++i) {
        const Qt::CheckState state = item->child(i)->checkState(0);
        allChecked = allChecked && state == Qt::Checked;
        allUnchecked = allUnchecked && state == Qt::Unchecked;
    }
    return allChecked ? Qt::Checked : allUnchecked ? Qt::Unchecked : Qt::PartiallyChecked;
}

QString megabytes(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral(" MB");
}

} // namespace

QPageComponent::QPageComponent(QWidget* parent)
    : QWidget(parent)
{
    setupUi();
    loadStyleSheet(this, applicationPath(QStringLiteral("/Skins/Setwise/PageComponent/QSS/PageComponent.qss")));
    loadStyleSheet(treeWidget_Chose->verticalScrollBar(),
                   applicationPath(QStringLiteral("/Skins/Setwise/ScrollBar/QSS/QScrollBar.qss")));
    treeWidget_Chose->header()->hide();
    PushBtn_Install->setEnabled(false);
    tabWidget->setCurrentIndex(0);
    connect(PushBtn_Previous, &QPushButton::clicked, this, &QPageComponent::slotBtnPreviousClicked);
    connect(PushBtn_Install, &QPushButton::clicked, this, &QPageComponent::slotBtnInstallClicked);
    connect(PushBtn_Browse, &QPushButton::clicked, this, &QPageComponent::slotBtnBrowseClicked);
    connect(lineEdit_Path, &QLineEdit::textChanged, this, &QPageComponent::slotTextChanged);
    // itemClicked comes from a click only, so the setCheckState calls made inside the slot don't
    // call it again, as they would with itemChanged.
    connect(treeWidget_Chose, &QTreeWidget::itemClicked, this, &QPageComponent::slotTreeCheckChanged);
}

void QPageComponent::setupUi()
{
    setObjectName(QStringLiteral("QtInstallContent"));
    resize(631, 531);
    setMinimumHeight(100);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->addTab(makeChoiceTab(), componentFormText(QT_TRANSLATE_NOOP("QtInstallContent", "Install options")));
    tab_InstallPath = makePathTab();
    tabWidget->addTab(tab_InstallPath, componentFormText(QT_TRANSLATE_NOOP("QtInstallContent", "File path")));
    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("widget_3"));
    buttons->setMinimumHeight(40);
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonLayout->setSpacing(7);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    PushBtn_Previous = new QPushButton(componentFormText(QT_TRANSLATE_NOOP("QtInstallContent", "Previous")), buttons);
    PushBtn_Previous->setObjectName(QStringLiteral("PushBtn_Previous"));
    PushBtn_Install = new QPushButton(componentFormText(QT_TRANSLATE_NOOP("QtInstallContent", "Install now")), buttons);
    PushBtn_Install->setObjectName(QStringLiteral("PushBtn_Install"));
    buttonLayout->addStretch();
    buttonLayout->addWidget(PushBtn_Previous);
    buttonLayout->addWidget(PushBtn_Install);
    layout->addWidget(tabWidget);
    layout->addWidget(buttons);
}

QWidget* QPageComponent::makeChoiceTab()
{
    // Made without a parent; addTab in setupUi takes it over. The same holds for the tab from
    // makePathTab.
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tab_InstallChose"));
    auto* tabLayout = new QVBoxLayout(tab);
    tabLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    tabLayout->setSpacing(5);
    tabLayout->setContentsMargins(10, 20, 10, 10);
    auto* chose = new QWidget(tab);
    chose->setObjectName(QStringLiteral("widget_Chose"));
    auto* choseLayout = new QVBoxLayout(chose);
    choseLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    choseLayout->setSpacing(7);
    choseLayout->setContentsMargins(0, 0, 0, 0);
    label_ChoseTitle = new QLabel(
        componentFormText(QT_TRANSLATE_NOOP("QtInstallContent", "Please select the Kelto you want to install")), chose);
    label_ChoseTitle->setObjectName(QStringLiteral("label_ChoseTitle"));
    label_ChoseTitle->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    treeWidget_Chose = new QTreeWidget(chose);
    treeWidget_Chose->setObjectName(QStringLiteral("treeWidget_Chose"));
    treeWidget_Chose->setColumnCount(1);
    groupBox_Descrip = new QGroupBox(componentFormText(QT_TRANSLATE_NOOP("QtInstallContent", "Component description")), chose);
    groupBox_Descrip->setObjectName(QStringLiteral("groupBox_Descrip"));
    groupBox_Descrip->setMinimumHeight(50);
    choseLayout->addWidget(label_ChoseTitle);
    choseLayout->addWidget(treeWidget_Chose);
    choseLayout->addWidget(groupBox_Descrip);
    tabLayout->addWidget(chose);
    return tab;
}

QWidget* QPageComponent::makePathTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tab_InstallPath"));
    auto* tabLayout = new QHBoxLayout(tab);
    tabLayout->setObjectName(QStringLiteral("horizontalLayout"));
    tabLayout->setSpacing(6);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    auto* pathWidget = new QWidget(tab);
    pathWidget->setObjectName(QStringLiteral("widget_InstallPath"));
    auto* layout = new QVBoxLayout(pathWidget);
    layout->setObjectName(QStringLiteral("verticalLayout_5"));
    layout->setSpacing(20);
    layout->setContentsMargins(70, 40, 40, 40);
    auto* choosePath = new QLabel(componentFormText(QT_TRANSLATE_NOOP("QtInstallContent", "Choose file location")), pathWidget);
    choosePath->setObjectName(QStringLiteral("label_ChosePath"));
    auto* describe
        = new QLabel(componentFormText(QT_TRANSLATE_NOOP("QtInstallContent",
                                                "Kelto will be installed on your computer, if you want to install this "
                                                "product in another location, click Browse")),
                     pathWidget);
    describe->setObjectName(QStringLiteral("label_ChoseDescrip"));
    describe->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    describe->setWordWrap(true);
    auto* pathRow = new QWidget(pathWidget);
    pathRow->setObjectName(QStringLiteral("widget_4"));
    auto* pathRowLayout = new QHBoxLayout(pathRow);
    pathRowLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    pathRowLayout->setSpacing(6);
    pathRowLayout->setContentsMargins(0, 0, 0, 0);
    lineEdit_Path = new QLineEdit(pathRow);
    lineEdit_Path->setObjectName(QStringLiteral("lineEdit_Path"));
    PushBtn_Browse = new QPushButton(componentFormText(QT_TRANSLATE_NOOP("QtInstallContent", "Browse")), pathRow);
    PushBtn_Browse->setObjectName(QStringLiteral("PushBtn_Browse"));
    pathRowLayout->addWidget(lineEdit_Path);
    pathRowLayout->addWidget(PushBtn_Browse);
    layout->addWidget(choosePath);
    layout->addWidget(describe);
    layout->addWidget(pathRow);
    addSpaceRow(layout, "label", QT_TRANSLATE_NOOP("QtInstallContent", "Space required for local installation source:"),
                label_LocalSpace, "label_LocalSpace");
    addSpaceRow(layout, "label_5", QT_TRANSLATE_NOOP("QtInstallContent", "Total required drive space:"),
                label_TotalDriveSpace, "label_TotalDriveSpace");
    addSpaceRow(layout, "label_6", QT_TRANSLATE_NOOP("QtInstallContent", "Available drive space:"),
                label_AvailDriveSpace, "label_AvailDriveSpace");
    tabLayout->addWidget(pathWidget);
    return tab;
}

// Appends a row of caption and value label to the layout. `value` is a reference to the page's own
// pointer, so the call fills the member that updateSpaceInfo later writes to. The layout must be a
// QVBoxLayout, since the cast below isn't checked, and the labels get their parent through it once
// the row is added.
void QPageComponent::addSpaceRow(QLayout* layout, const char* labelName, const char* text, QLabel*& value,
                                 const char* valueName)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(componentFormText(text));
    label->setObjectName(QString::fromLatin1(labelName));
    value = new QLabel(QStringLiteral(" MB"));
    value->setObjectName(QString::fromLatin1(valueName));
    row->addWidget(label);
    row->addWidget(value);
    row->addStretch();
    static_cast<QVBoxLayout*>(layout)->addLayout(row);
}

// Sets the component of each node in the manager's tree to 0, walking down from the root, and
// disables Install to match. It works on the manager's nodes and not on the tree widget, so it
// needs m_pComManager set and a non-null root.
void QPageComponent::clearChoices()
{
    std::function<void(_ComNode&)> clear = [&](_ComNode& node) {
        node.m_component->setState(0);
        for (const auto& child : node.m_children)
            clear(*child);
    };
    clear(*m_pComManager->root());
    PushBtn_Install->setEnabled(false);
}

void QPageComponent::setMode(int nPage, ComManager* manager, int nFlag)
{
    if (nPage != 0) {
        // removeTab takes the page out of the tab widget but doesn't delete it, so lineEdit_Path
        // stays usable for the space display and the Install slot. On a later call indexOf gives
        // -1 and nothing is removed.
        const int pathTab = tabWidget->indexOf(tab_InstallPath);
        if (pathTab >= 0)
            tabWidget->removeTab(pathTab);
    }
    PushBtn_Previous->setVisible(nPage != 0);
    m_nFlag = nFlag;
    m_pComManager = manager;
    // With -1 only the mode, the manager, the folder tab and the Previous button are affected; the
    // tree and its item pointers stay as they were. The manager isn't dereferenced before this
    // point.
    if (nFlag == -1)
        return;
    const bool install = nFlag == ComManager::InstallMode;
    PushBtn_Install->setText(install ? tr("Install now") : tr("UnInstall now"));
    tabWidget->setTabText(0, install ? tr("Install options") : tr("UnInstall options"));
    label_ChoseTitle->setText(install ? tr("Please select the Kelto you want to install")
                                      : tr("Please select the Kelto you want to uninstall"));
    install ? manager->markAvailableForInstall() : manager->markAvailableForUninstall();
    // The component states go to 0 before the tree is filled, so choices from an earlier visit or
    // mode don't carry over.
    clearChoices();
    treeWidget_Chose->clear();
    manager->fillTreeWidget(treeWidget_Chose, nFlag);
    // clear() deleted the old items, so both pointers must be fetched again after the fill;
    // slotTreeCheckChanged dereferences them.
    m_pRootItem = manager->rootItem();
    m_pPlatformItem = manager->platformItem();
    treeWidget_Chose->expandAll();
    treeWidget_Chose->update();
}

// Shows the space for `path` and writes it into the line edit. Writing a different text fires
// textChanged, which calls this once more through slotTextChanged; the second setText changes
// nothing, so no signal follows and the recursion ends.
void QPageComponent::updateSpaceInfo(const QString& path)
{
    // Stays 0 outside install mode. A selection of 5242880 bytes becomes 5 and shows as "5.00 MB".
    double required = 0;
    if (m_nFlag == ComManager::InstallMode && m_pComManager) {
        qint64 bytes = 0;
        m_pComManager->sumSelectedSize(&bytes);
        required = static_cast<double>(bytes) / 1024 / 1024;
    }
    // Values that the query leaves alone show as "-1.00 MB".
    double total = -1;
    double free = -1;
    QDiskSpace::query(path, total, free);
    label_LocalSpace->setText(megabytes(required));
    label_TotalDriveSpace->setText(megabytes(total));
    label_AvailDriveSpace->setText(megabytes(free));
    lineEdit_Path->setText(path);
}

void QPageComponent::slotTextChanged(const QString& text)
{
    updateSpaceInfo(text);
}

void QPageComponent::slotBtnBrowseClicked()
{
    QFileDialog dialog(this, tr("Choose Source Directory"), kDefaultInstallDir);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (ModalAnswerer::exec(dialog) == QDialog::Accepted)
        updateSpaceInfo(dialog.selectedFiles().join(QLatin1Char(',')) + QLatin1Char('/'));
}

namespace {

// The characters that would end or escape the LISP string naming the menu file.
QString charactersEndingALispString(const QString& text)
{
    // Each character is listed once however often it occurs: a folder with two quotes and a
    // backslash yields one quote and one backslash, in that order.
    QString found;
    for (const QChar c : {QLatin1Char('"'), QLatin1Char('\\')}) {
        if (text.contains(c))
            found += c;
    }
    return found;
}

} // namespace

// The target table takes only an absolute folder. The AutoCAD menu and LISP
// files name the folder in GBK, inside a LISP string, so an install refuses
// a folder they cannot carry rather than failing half-way or writing a LISP
// file that AutoCAD reads otherwise.
void QPageComponent::slotBtnInstallClicked()
{
    // Only an installation has its folder's characters checked; in uninstall mode both strings
    // stay empty and control goes straight to the target table.
    const bool install = m_nFlag == ComManager::InstallMode;
    const QString folder = lineEdit_Path->text();
    const QString outsideGbk = install ? QToolkit::charactersOutsideGbk(folder) : QString();
    if (!outsideGbk.isEmpty()) {
        prompt(tr("The installation folder cannot hold these characters, which the AutoCAD menu and LISP files "
                  "(written in GBK) cannot carry:")
               + QLatin1Char(' ') + outsideGbk);
        return;
    }
    const QString endingLisp = install ? charactersEndingALispString(folder) : QString();
    if (!endingLisp.isEmpty()) {
        prompt(tr("The installation folder cannot hold these characters, which would end the folder's name in the "
                  "AutoCAD LISP file:")
               + QLatin1Char(' ') + endingLisp);
        return;
    }
    // Comes after both checks, so a folder refused for its characters never reaches the target
    // table. The signal follows only when the table accepts the folder.
    if (!QFileTool::instance().initTargetTable(lineEdit_Path->text())) {
        prompt(tr("Please choose an absolute installation folder"));
        return;
    }
    emit signalInstall(m_nFlag);
}

void QPageComponent::prompt(const QString& text)
{
    QMessageBox box(QMessageBox::Information, tr("Prompt"), text, QMessageBox::Yes, this);
    ModalAnswerer::exec(box);
}

void QPageComponent::slotBtnPreviousClicked()
{
    emit signalPrevious(m_nFlag);
}

void QPageComponent::slotTreeCheckChanged(QTreeWidgetItem* item, int column)
{
    if (column != 0 || !item)
        return;
    // The item already carries its new mark when itemClicked arrives, so that mark is pushed down
    // the subtree first and the ancestors are computed afterwards.
    const Qt::CheckState state = item->checkState(0);
    applyState(item, state);
    // Goes from the nearest parent up, because each level is computed from the marks of the level
    // below. With two siblings, one checked and one not, the parent turns partial, and so does
    // every ancestor above it. Only marks change here, not the ancestors' components.
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        parent->setCheckState(0, stateFromChildren(parent));
    // Applies to a checked or partial item in install mode. The platform's component and its mark
    // are set together, so that the tree shows what the component holds.
    if (m_nFlag == ComManager::InstallMode && state != Qt::Unchecked && m_pPlatformItem) {
        if (const _ArpComponent platform = componentOf(m_pPlatformItem))
            platform->setState(1);
        m_pPlatformItem->setCheckState(0, Qt::Checked);
    }
    // Read from the root's children and not from its own mark, which may have been computed before
    // the platform was checked.
    PushBtn_Install->setEnabled(m_pRootItem && stateFromChildren(m_pRootItem) != Qt::Unchecked);
    // Comes last, since the manager sums the required size from the selection changed above.
    updateSpaceInfo(lineEdit_Path->text());
}
