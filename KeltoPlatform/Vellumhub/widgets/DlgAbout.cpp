/*
 * Builds the about box in code and fills it once, in the constructor. buildForm creates the
 * widgets and keeps pointers to those needed later; the constructor then styles the box and puts
 * the title bar into its placeholder, and fillTexts writes the texts last. The texts come from the
 * running application, the map passed in and the agreement file, and are not refreshed afterwards.
 * The Close button ends the box through reject(), so it gives the rejected result.
 */
#include "widgets/DlgAbout.h"

#include "foundation/CfunLanguageManager.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "platform/win/VersionInfo.h"
#include "widgets/BaseCtrlOnlyLableTitleBar.h"
#include "shared/modal/ModalAnswerer.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kDlgAboutSkinId = 31;

// Plain text format makes names and versions from the caller's map appear literally, even when
// they contain markup such as <b>. The object name is what an id selector in a style sheet
// matches, so renaming a label can cost it its styling.
QLabel* newLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFixedHeight(30);
    return label;
}

// A row of a fixed-width name label followed by its version label.
QHBoxLayout* newNameRow(const QString& rowName, QLabel* name, QLabel* version)
{
    // Both rows give their name label the same width, so the two version labels start in the same
    // column.
    name->setFixedWidth(250);
    // The row is created without a parent; the caller has to add it to another layout, which then
    // owns it.
    auto* row = new QHBoxLayout;
    row->setObjectName(rowName);
    row->setSpacing(0);
    row->addWidget(name);
    row->addWidget(version);
    return row;
}

} // namespace

DlgAbout::DlgAbout(const QMap<QString, QString>& info, QWidget* parent)
    : QDialog(parent)
    , m_info(info)
{
    // This has to come first: the title bar below is placed into TittieBar, and fillTexts writes
    // to the labels and the text box, all of which are null until the form is built.
    buildForm();
    resize(800, 600);
    setWindowFlags(Qt::FramelessWindowHint);
    SessionStore::loadQss(this, getSkinQssPath(kDlgAboutSkinId));

    auto* titleBar = new BaseCtrlOnlyLableTitleBar(TittieBar);
    titleBar->setTitle(tr("About Draxel"));
    titleBar->setDoubleClickMax(false);
    auto* titleLayout = new QHBoxLayout(TittieBar);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(titleBar);

    fillTexts();
}

int DlgAbout::exec()
{
    return ModalAnswerer::exec(*this);
}

void DlgAbout::on_pushButton_cancel_clicked()
{
    // What closing the shown box does, also when exec() ran without showing it.
    reject();
}

void DlgAbout::buildForm()
{
    setObjectName(QStringLiteral("DlgAbout"));
    setWindowTitle(QStringLiteral("DlgAbout"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setSpacing(0);
    outer->setContentsMargins(11, 11, 11, 11);

    TittieBar = new QWidget(this);
    TittieBar->setObjectName(QStringLiteral("TittieBar"));
    TittieBar->setFixedHeight(40);
    outer->addWidget(TittieBar);

    auto* body = new QVBoxLayout;
    body->setObjectName(QStringLiteral("verticalLayout_2"));
    body->setSpacing(0);
    outer->addLayout(body);

    auto* component = new QWidget(this);
    component->setObjectName(QStringLiteral("widget_compent"));
    component->setFixedHeight(100);
    auto* componentRow = new QHBoxLayout(component);
    componentRow->setObjectName(QStringLiteral("horizontalLayout"));
    componentRow->setSpacing(0);
    componentRow->setContentsMargins(11, 11, 11, 11);
    auto* logo = new QWidget(component);
    logo->setObjectName(QStringLiteral("Soft_Log"));
    logo->setFixedSize(350, 100);
    // A plain widget paints style-sheet backgrounds only when asked to.
    logo->setAttribute(Qt::WA_StyledBackground);
    componentRow->addWidget(logo);

    auto* names = new QVBoxLayout;
    names->setObjectName(QStringLiteral("verticalLayout"));
    names->setSpacing(0);
    // The expanding spacer takes the spare height above the two rows and so keeps them at the
    // bottom of the panel.
    names->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    Lab_PlatformName = newLabel(QStringLiteral("Lab_PlatformName"), component);
    Lab_PlatformVersion = newLabel(QStringLiteral("Lab_PlatformVersion"), component);
    names->addLayout(newNameRow(QStringLiteral("horizontalLayout_2"), Lab_PlatformName, Lab_PlatformVersion));
    Lab_PluginName = newLabel(QStringLiteral("Lab_PluginName"), component);
    Lab_PluginVersion = newLabel(QStringLiteral("Lab_PluginVersion"), component);
    names->addLayout(newNameRow(QStringLiteral("horizontalLayout_3"), Lab_PluginName, Lab_PluginVersion));
    componentRow->addLayout(names);
    body->addWidget(component);

    // This is the one part of the column without a fixed height, so it takes what is left. At 600
    // pixels, less 22 for the outer margins, 40 for the title, 100 for the panel and 52 for the
    // button row, it gets 386, unless the style sheet changes sizes.
    Text_Description = new QTextEdit(this);
    Text_Description->setObjectName(QStringLiteral("Text_Description"));
    Text_Description->setReadOnly(true);
    Text_Description->setAcceptRichText(false);
    body->addWidget(Text_Description);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_4"));
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 11, 0, 11);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("pushButton_cancel"));
    close->setFixedSize(80, 30);
    // The connection is made by hand. The slot's name also fits Qt's automatic pattern, so adding
    // a connectSlotsByName call would run it twice per click.
    connect(close, &QPushButton::clicked, this, &DlgAbout::on_pushButton_cancel_clicked);
    buttons->addWidget(close);
    body->addLayout(buttons);
}

void DlgAbout::fillTexts()
{
    // Before the language is read there is no agreement to show.
    const QString agreementPath = CfunLanguageManager::instance()->agreementPath();
    QString agreement;
    if (!agreementPath.isEmpty())
        SessionStore::readGbkTextFile(agreementPath, agreement);
    Text_Description->setPlainText(agreement);
    Lab_PlatformName->setText(tr("Platform Name:") + QCoreApplication::applicationName());
    Lab_PlatformVersion->setText(tr("Platform Version:") + QString::fromStdString(kelto::win::programVersion().version));
    // A key that is not in the map yields an empty string, so the label then shows just its
    // caption.
    Lab_PluginName->setText(tr("Plugin Name:") + m_info.value(QStringLiteral("SOFT_Name")));
    Lab_PluginVersion->setText(tr("Plugin Version:") + m_info.value(QStringLiteral("SOFT_Version")));
}
