#pragma once
#include "testing/clientharness/ClientHarness.h"

#include <QJsonObject>
#include <vector>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace kelto::plmsim {
class PlmSimProcess;
}

// The demo's checks of what a run left behind: plmsim's state read through
// its test-control routes, the frames the plug-in read (pipepeer's record
// file), the downloaded file and the run's folders. Each check reports one
// step, ok or failed, with what it found.
class DemoChecks {
public:
    using Report = std::function<void(bool ok, const QString& step, const QString& detail)>;
    explicit DemoChecks(Report report);

    // The material plmsim holds under `name`, added by the run (an empty
    // object when there is none), checked to carry a server code.
    QJsonObject savedMaterial(kelto::plmsim::PlmSimProcess& server, const QString& name);
    // The material's EBOM links lead to the `expected` codes with their
    // amounts, and to nothing else.
    void checkEbomLinks(kelto::plmsim::PlmSimProcess& server, const QJsonObject& material,
                        const QMap<QString, double>& expected);
    // plmsim holds the document `code`, with the drawing's files; returns it.
    QJsonObject checkDocument(kelto::plmsim::PlmSimProcess& server, const QString& code, const QStringList& fileNames);
    // The client's log (below `logFolder`) tells that `cadName` registered
    // with the process id `hostPid`.
    void checkRegistration(const QString& logFolder, const QString& cadName, qint64 hostPid);
    // The drawing as ezdxf read it (DemoAcadDrawing::read) carries the
    // server's values: the new material's code in the title block, and in
    // each detail row the name plmsim holds for the row's code.
    void checkWrittenBack(kelto::plmsim::PlmSimProcess& server, const QJsonObject& drawing, const QString& materialCode);
    // The model file's custom property "PartNo" is the server's `materialCode`.
    void checkModelWrittenBack(const QString& model, const QString& materialCode);
    // The host's transcript shows `path` added as a component to the active
    // assembly and the component selected.
    void checkInsertedInHost(const std::vector<QJsonObject>& events, const QString& path);
    // The host's transcript lists `path` among its open documents.
    void checkOpenInHost(const std::vector<QJsonObject>& events, const QString& path);
    // `downloaded` holds the same bytes as `original`.
    void checkDownload(const QString& downloaded, const QString& original);
    // The plug-in read each of `codes`, each carrying every text of `carried`
    // under the same code.
    void checkFrames(const QVector<ClientHarness::PeerFrame>& frames, const QVector<int>& codes, const QMap<int, QStringList>& carried);
    // No file below `folders` (or named by them) holds one of `secrets`, nor a hex text whose
    // SHA-256 starts with one of `tokenPrints` (plmsim's request log shows a
    // token as "***" and the first eight hex digits of its SHA-256).
    void checkNoSecrets(const QStringList& folders, const QStringList& secrets, const QSet<QString>& tokenPrints);

    // The token fingerprints in a request log of plmsim.
    static QSet<QString> tokenPrints(const std::string& requestLog);

private:
    Report m_report;
};
