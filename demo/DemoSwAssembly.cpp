/*
 * Lays the fixture models into a run's folder and reads single properties back out of such files,
 * which are JSON. Both functions are static and keep no state, so the files on disk are all they
 * share.
 */
#include "demo/DemoSwAssembly.h"

#include "testing/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

const QString DemoSwAssembly::kAssembly = QStringLiteral("pump_unit.sldasm");
const QString DemoSwAssembly::kName = QStringLiteral("Gear pump unit");
const QString DemoSwAssembly::kDownloadedCode = QStringLiteral("KP-405-PRT");
const QString DemoSwAssembly::kDownloadedFile = QStringLiteral("cover_b.sldprt");

bool DemoSwAssembly::place(const QString& folder, QString& error)
{
    const QDir fixtures(QString::fromStdString(kelto::testing::sourceDir())
                        + QStringLiteral("/demo/fixtures/pump_unit"));
    // A missing fixtures folder gives an empty list, so the test for the assembly covers that case
    // too.
    const QStringList models = fixtures.entryList(QDir::Files);
    if (!models.contains(kAssembly)) {
        error = QStringLiteral("no assembly %1 in %2").arg(kAssembly, fixtures.path());
        return false;
    }
    for (const QString& model : models) {
        // QFile::copy neither overwrites nor creates folders: the target folder must exist and
        // hold none of these names. Models copied before a failure stay there.
        if (!QFile::copy(fixtures.filePath(model), folder + QLatin1Char('/') + model)) {
            error = QStringLiteral("the model %1 could not be copied to %2").arg(model, folder);
            return false;
        }
    }
    return true;
}

QString DemoSwAssembly::property(const QString& model, const QString& name)
{
    QFile file(model);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QJsonArray properties = QJsonDocument::fromJson(file.readAll()).object().value("properties").toArray();
    for (const QJsonValue& value : properties) {
        const QJsonObject property = value.toObject();
        // Names match without regard to case and the first match wins.
        if (property.value("name").toString().compare(name, Qt::CaseInsensitive) == 0)
            return property.value("value").toString();
    }
    return QString();
}
