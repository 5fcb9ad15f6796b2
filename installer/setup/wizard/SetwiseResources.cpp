/*
 * Finds the installer's skin and translation files below the program's folder and applies them to
 * the application or to a single widget.
 */
#include "installer/setup/wizard/SetwiseResources.h"

#include "installer/setup/files/QToolkit.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>
#include <QWidget>

QString applicationPath(const QString& relative)
{
    return QToolkit::instance().appDir + relative;
}

void loadTranslator(QApplication& application)
{
    // installTranslator does not take ownership, so the application as parent keeps the translator
    // alive and deletes it at the end.
    auto* translator = new QTranslator(&application);
    if (QLocale().language() != QLocale::Chinese)
        return;
    if (translator->load(applicationPath(QStringLiteral("/Skins/Setwise/Langue/InstallDraxel-ZH_CN.qm"))))
        application.installTranslator(translator);
}

void loadStyleSheet(QWidget* widget, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "qss  Stytle file open fail -- qsAbsolutePath " << path;
        return;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    QString sheet = stream.readAll();
    // The folder is put directly after the bracket: with appDir "C:/App", url(/Skins/a.png)
    // becomes url(C:/App/Skins/a.png). Paths in the sheets therefore start with a slash and have
    // no quotes.
    sheet.replace(QStringLiteral("url("), QStringLiteral("url(") + QToolkit::instance().appDir);
    widget->setStyleSheet(sheet);
}
