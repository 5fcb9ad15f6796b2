/*
 * Compares what a run left behind with what the demo expects and passes each verdict to the report
 * callback, without stopping at a failure. The server's records arrive as JSON text and are
 * indexed by id or code before they are compared. savedMaterial supplies the material that
 * checkEbomLinks needs, and tokenPrints supplies the fingerprints for checkNoSecrets. Lookups that
 * find nothing yield empty strings or objects, so several checks ask for a non-empty value before
 * they compare two sides.
 */
#include "demo/DemoChecks.h"

#include "demo/DemoDrawing.h"
#include "demo/DemoSwAssembly.h"
#include "tools/plmsim/testing/PlmSimProcess.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>

namespace {

// plmsim's tokens are 24 random bytes and its wbat texts 16, in hex.
constexpr int kTokenLengths[] = {48, 32};
// Eight hex digits are the first four bytes of the SHA-256. The pattern in tokenPrints captures
// the same number, and the two must change together, or no fingerprint would match.
constexpr int kPrintDigits = 8;

// Text that does not parse, or is no array, gives an empty array, so the callers' loops run zero
// times and their checks work on nothing found.
QJsonArray arrayOf(const std::string& json)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).array();
}

// Returns an empty string when the file cannot be opened, which checkDownload relies on to tell a
// missing file from a hashed one.
QString md5Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// A name "plate" with the format "dwg" gives "plate.dwg"; without a format the name stands alone,
// with no trailing dot.
QString fileNameOf(const QJsonObject& entry)
{
    const QString format = entry.value("format").toString();
    return entry.value("name").toString() + (format.isEmpty() ? QString() : QLatin1Char('.') + format);
}

// Whether `text` holds a hex run with a window of a token's length whose
// SHA-256 starts with one of `prints`.
bool holdsToken(const QByteArray& text, const QSet<QString>& prints)
{
    // The minimum of 32 is the shorter token length. A shorter token kind would need a lower
    // minimum here as well as an entry in kTokenLengths.
    static const QRegularExpression hexRun(QStringLiteral("[0-9a-fA-F]{32,}"));
    // Latin-1 turns each byte into one character, so binary files can be searched too, without
    // decoding errors.
    QRegularExpressionMatchIterator runs = hexRun.globalMatch(QString::fromLatin1(text));
    while (runs.hasNext()) {
        const QString run = runs.next().captured();
        for (const int length : kTokenLengths) {
            // A token may touch other hex digits and so sit anywhere in a longer run; each start
            // position is tried. A run of 50 digits gives 3 windows of 48 and 19 windows of 32.
            for (int start = 0; start + length <= run.size(); ++start) {
                // The digest is taken over the hex text as it stands in the file, not over the
                // bytes it encodes.
                const QByteArray digest
                    = QCryptographicHash::hash(run.mid(start, length).toLatin1(), QCryptographicHash::Sha256).toHex();
                if (prints.contains(QString::fromLatin1(digest.left(kPrintDigits))))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

DemoChecks::DemoChecks(Report report) : m_report(std::move(report))
{
}

// The id prefix "m-new-" tells a material added by the run from one of the same name that was
// there before. The first match decides; it is returned even when its code is empty and the step
// is reported as failed.
QJsonObject DemoChecks::savedMaterial(kelto::plmsim::PlmSimProcess& server, const QString& name)
{
    for (const QJsonValue& value : arrayOf(server.records("materials"))) {
        const QJsonObject material = value.toObject();
        if (material.value("name").toString() != name || !material.value("id").toString().startsWith("m-new-"))
            continue;
        const QString code = material.value("code").toString();
        m_report(!code.isEmpty(), QStringLiteral("save"),
                 QStringLiteral("plmsim holds the new material \"%1\" with its server code %2, revision %3, class %4")
                     .arg(name, code, material.value("revision").toString(),
                          material.value("partclassid_name").toString()));
        return material;
    }
    m_report(false, QStringLiteral("save"), QStringLiteral("plmsim holds no new material \"%1\"").arg(name));
    return {};
}

void DemoChecks::checkEbomLinks(kelto::plmsim::PlmSimProcess& server, const QJsonObject& material,
                                const QMap<QString, double>& expected)
{
    // Links name their parts by id while `expected` is keyed by code, so the ids are translated
    // through this map.
    QMap<QString, QString> codes;
    for (const QJsonValue& value : arrayOf(server.records("materials")))
        codes.insert(value.toObject().value("id").toString(), value.toObject().value("code").toString());
    QMap<QString, double> linked;
    QStringList lines;
    for (const QJsonValue& value : arrayOf(server.ebomLinks())) {
        const QJsonObject link = value.toObject();
        // With an empty material no link is taken, and the step then passes only if no links were
        // expected.
        if (material.isEmpty() || link.value("fromPartId") != material.value("id"))
            continue;
        // A child that is not among the materials gets an empty code, which shows up as a
        // difference from the expected codes.
        const QString child = codes.value(link.value("toPartId").toString());
        // The amount comes as a JSON string: "2" is compared as 2.0, and text that is no number
        // counts as 0.
        linked.insert(child, link.value("amount").toString().toDouble());
        lines.append(QStringLiteral("%1 x%2").arg(child, link.value("amount").toString()));
    }
    // The maps are equal only with the same codes and the same amounts, so a missing link, an
    // extra one and a wrong amount each fail the step.
    m_report(linked == expected, QStringLiteral("save"),
             QStringLiteral("plmsim holds the EBOM links of %1: %2")
                 .arg(material.value("code").toString(), lines.isEmpty() ? QStringLiteral("none") : lines.join(", ")));
}

QJsonObject DemoChecks::checkDocument(kelto::plmsim::PlmSimProcess& server, const QString& code,
                                      const QStringList& fileNames)
{
    const QJsonArray documents
        = QJsonDocument::fromJson(QByteArray::fromStdString(server.documents())).object().value("documents").toArray();
    for (const QJsonValue& value : documents) {
        const QJsonObject document = value.toObject();
        if (document.value("code").toString() != code)
            continue;
        QStringList stored;
        // A file counts as stored when either list names it, since the drawing's files may be
        // spread over both.
        for (const char* list : {"docFileList", "shadow"}) {
            for (const QJsonValue& file : document.value(QLatin1String(list)).toArray())
                stored.append(fileNameOf(file.toObject()));
        }
        bool ok = true;
        // Only the named files are required; further files of the document appear in the report
        // but do not fail it.
        for (const QString& name : fileNames)
            ok = ok && stored.contains(name);
        m_report(ok, QStringLiteral("save"),
                 QStringLiteral("plmsim holds the document %1 \"%2\" in class %3 with its files %4")
                     .arg(code, document.value("name").toString(), document.value("doc_classfiy_id_name").toString(),
                          stored.isEmpty() ? QStringLiteral("(none)") : stored.join(", ")));
        return document;
    }
    m_report(false, QStringLiteral("save"), QStringLiteral("plmsim holds no document %1").arg(code));
    return {};
}

void DemoChecks::checkRegistration(const QString& logFolder, const QString& cadName, qint64 hostPid)
{
    // For AutoCAD with process 4711 the text sought is "plug-in registered: AutoCAD, CAD process
    // 4711". It has to follow the wording of the client's log line.
    const QByteArray expected = QStringLiteral("plug-in registered: %1, CAD process %2").arg(cadName).arg(hostPid).toUtf8();
    QDirIterator logs(logFolder, QDir::Files, QDirIterator::Subdirectories);
    while (logs.hasNext()) {
        QFile log(logs.next());
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains(expected)) {
            m_report(true, QStringLiteral("registration"),
                     QStringLiteral("the client took \"%1;%2\" (its log %3)").arg(cadName).arg(hostPid).arg(log.fileName()));
            return;
        }
    }
    m_report(false, QStringLiteral("registration"),
             QStringLiteral("no log below %1 says \"%2\"").arg(logFolder, QString::fromUtf8(expected)));
}

void DemoChecks::checkWrittenBack(kelto::plmsim::PlmSimProcess& server, const QJsonObject& drawing,
                                  const QString& materialCode)
{
    const QString drawn = drawing.value("title").toObject().value(QStringLiteral("图号")).toString();
    // A title block without the field reads as an empty string, so an empty server code must not
    // pass as equal to it.
    m_report(!materialCode.isEmpty() && drawn == materialCode, QStringLiteral("write-back"),
             QStringLiteral("the title block's 图号 is \"%1\", the server's code \"%2\"").arg(drawn, materialCode));
    QMap<QString, QString> names;
    for (const QJsonValue& value : arrayOf(server.records("materials")))
        names.insert(value.toObject().value("code").toString(), value.toObject().value("name").toString());
    const QJsonArray rows = drawing.value("rows").toArray();
    QStringList shown;
    // The row count is compared first, because the loop below judges just the rows that exist and
    // would accept a drawing with none.
    bool ok = rows.size() == DemoDrawing::parts().size();
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        const QString code = row.value(QStringLiteral("代号")).toString();
        const QString name = row.value(QStringLiteral("名称")).toString();
        // An unknown code also looks up as an empty name. Requiring a name in the row keeps a
        // blank cell from matching it.
        ok = ok && !name.isEmpty() && name == names.value(code);
        shown.append(QStringLiteral("%1 %2 \"%3\"").arg(row.value(QStringLiteral("序号")).toString(), code, name));
    }
    m_report(ok, QStringLiteral("write-back"),
             QStringLiteral("the detail rows carry the server's names: ") + shown.join(QStringLiteral(", ")));
}

void DemoChecks::checkModelWrittenBack(const QString& model, const QString& materialCode)
{
    // The property is read from the model file itself, so this tells what was saved to disk rather
    // than what the host had in memory.
    const QString code = DemoSwAssembly::property(model, QStringLiteral("PartNo"));
    m_report(!materialCode.isEmpty() && code == materialCode, QStringLiteral("write-back"),
             QStringLiteral("%1 has the PartNo \"%2\", the server's code \"%3\"").arg(model, code, materialCode));
}

void DemoChecks::checkInsertedInHost(const std::vector<QJsonObject>& events, const QString& path)
{
    const auto added = std::find_if(events.begin(), events.end(), [&path](const QJsonObject& event) {
        return event.value("call") == QLatin1String("AddComponent4")
            && event.value("args").toArray().at(0).toString() == path;
    });
    // The search starts at the added component, so a selection made before it does not count. If
    // nothing was added, the range is empty and this yields the end as well.
    const auto selected = std::find_if(added, events.end(), [](const QJsonObject& event) {
        return event.value("call") == QLatin1String("Select2");
    });
    const bool ok = added != events.end() && selected != events.end();
    m_report(ok, QStringLiteral("open"),
             ok ? QStringLiteral("SolidWorks added %1 to the active assembly and selected it").arg(path)
                : QStringLiteral("SolidWorks shows no %1 of %2").arg(added == events.end() ? "component" : "selection", path));
}

void DemoChecks::checkOpenInHost(const std::vector<QJsonObject>& events, const QString& path)
{
    // One "docs" event that names the path as current is enough, at whatever point of the run it
    // was written.
    const auto listed = std::find_if(events.begin(), events.end(), [&path](const QJsonObject& event) {
        return event.value("event") == QLatin1String("docs") && event.value("current").toString() == path;
    });
    m_report(listed != events.end(), QStringLiteral("open"),
             listed != events.end() ? QStringLiteral("AutoCAD shows %1 as its current drawing").arg(path)
                                    : QStringLiteral("AutoCAD does not show %1 as its current drawing").arg(path));
}

void DemoChecks::checkDownload(const QString& downloaded, const QString& original)
{
    const QString got = md5Of(downloaded);
    const QString expected = md5Of(original);
    // Two unreadable files would both hash to an empty string and compare equal, hence the test
    // for a non-empty hash.
    const bool ok = !got.isEmpty() && got == expected;
    m_report(ok, QStringLiteral("open"),
             ok ? QStringLiteral("%1 downloaded, MD5 %2 equal to that of %3").arg(downloaded, got, original)
                : QStringLiteral("%1: MD5 \"%2\", that of %3 %4").arg(downloaded, got, original, expected));
}

void DemoChecks::checkFrames(const QVector<ClientHarness::PeerFrame>& frames, const QVector<int>& codes,
                             const QMap<int, QStringList>& carried)
{
    QStringList read;
    for (const ClientHarness::PeerFrame& frame : frames)
        read.append(QString::number(frame.code));
    // Each code gives its own report, judged on the first frame that has it. A code without an
    // entry in `carried` passes by its arrival alone.
    for (const int code : codes) {
        const auto found = std::find_if(frames.begin(), frames.end(),
                                        [code](const ClientHarness::PeerFrame& frame) { return frame.code == code; });
        QStringList missing;
        for (const QString& text : carried.value(code)) {
            // The test for the end comes first, because without a frame there is no text to look
            // into; all expected texts then count as missing.
            if (found == frames.end() || !found->text.contains(text))
                missing.append(text);
        }
        const bool ok = found != frames.end() && missing.isEmpty();
        m_report(ok, QStringLiteral("plug-in"),
                 found == frames.end() ? QStringLiteral("no request %1 came (frames read: %2)").arg(code).arg(read.join(' '))
                 : ok ? QStringLiteral("request %1 carried %2").arg(code).arg(carried.value(code).join(", "))
                      : QStringLiteral("request %1 lacks %2: %3").arg(code).arg(missing.join(", "), found->text.left(400)));
    }
}

void DemoChecks::checkNoSecrets(const QStringList& folders, const QStringList& secrets, const QSet<QString>& tokenPrints)
{
    QStringList paths;
    for (const QString& folder : folders) {
        // An entry that names a file is taken as it is; the iterator below then finds nothing
        // under it.
        if (QFileInfo(folder).isFile())
            paths.append(folder);
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            paths.append(files.next());
    }
    QStringList holders;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        const bool holds = holdsToken(content, tokenPrints)
            || std::any_of(secrets.begin(), secrets.end(),
                           [&content](const QString& secret) { return content.contains(secret.toUtf8()); });
        if (holds)
            holders.append(path);
    }
    // Without fingerprints the token search had nothing to look for, so an empty set fails the
    // step even though no file was found to hold a secret.
    m_report(holders.isEmpty() && !tokenPrints.isEmpty(), QStringLiteral("secrets"),
             holders.isEmpty() ? QStringLiteral("none of the run's %1 files holds the password, a salt or one of the %2 "
                                                "tokens plmsim issued")
                                     .arg(paths.size())
                                     .arg(tokenPrints.size())
                               : QStringLiteral("found in ") + holders.join(", "));
}

// Collects the digits after each "***": "***1a2b3c4d" gives "1a2b3c4d". A token logged many times
// is kept once. The pattern takes lower-case digits, as toHex writes them in holdsToken.
QSet<QString> DemoChecks::tokenPrints(const std::string& requestLog)
{
    static const QRegularExpression masked(QStringLiteral("\\*\\*\\*([0-9a-f]{8})"));
    QSet<QString> prints;
    QRegularExpressionMatchIterator found = masked.globalMatch(QString::fromStdString(requestLog));
    while (found.hasNext())
        prints.insert(found.next().captured(1));
    return prints;
}
