/*
 * Carries the run's settings from the process that starts the demo client to the client itself, as
 * one flat JSON object of strings. write() stores the fields unchecked; read() does the checking
 * and hands back either a complete object or nothing with a reason in error. The keys are spelled
 * out in both, so a renamed key must change in both.
 */
#include "demo/DemoSettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>

const QString DemoSettings::kSaveAndOpen = QStringLiteral("save-and-open");
const QString DemoSettings::kEdit = QStringLiteral("edit");
const QString DemoSettings::kAutoCad = QStringLiteral("autocad");
const QString DemoSettings::kSolidWorks = QStringLiteral("solidworks");

bool DemoSettings::write(const QString& path) const
{
    const QJsonObject settings{{"scenario", scenario},         {"serverUrl", serverUrl},
                               {"transcript", transcript},     {"pictures", pictures},
                               {"downloadFolder", downloadFolder}, {"documentCode", documentCode}};
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves no half-written settings under path.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(settings).toJson()) >= 0 && file.commit();
}

std::optional<DemoSettings> DemoSettings::read(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + QStringLiteral(": cannot be read");
        return std::nullopt;
    }
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parsed);
    if (!document.isObject()) {
        // Valid JSON with an array at the top also ends here, and the parser's text then reports
        // no error.
        error = path + QStringLiteral(": not a JSON object (") + parsed.errorString() + QLatin1Char(')');
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    DemoSettings settings;
    // A missing key or a value that is not a string becomes an empty string, which the checks
    // below catch for the required fields only.
    settings.scenario = object.value("scenario").toString();
    settings.serverUrl = object.value("serverUrl").toString();
    settings.transcript = object.value("transcript").toString();
    settings.pictures = object.value("pictures").toString();
    settings.downloadFolder = object.value("downloadFolder").toString();
    settings.documentCode = object.value("documentCode").toString();
    const QStringList known = {kSaveAndOpen, kEdit, kAutoCad, kSolidWorks};
    if (!known.contains(settings.scenario)) {
        error = path + QStringLiteral(": no known \"scenario\"");
        return std::nullopt;
    }
    if (settings.serverUrl.isEmpty() || settings.transcript.isEmpty()) {
        error = path + QStringLiteral(": \"serverUrl\" and \"transcript\" are required");
        return std::nullopt;
    }
    return settings;
}
