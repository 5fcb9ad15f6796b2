/*
 * Keeps an update waiting until the programs that may hold its files open are gone. The CAD name
 * and the shared-files flag choose the image names to watch, the process list is searched for
 * them, and the user is asked to close what is found. A fixed table links CAD keys and image names
 * in both directions. A process list that cannot be read stays distinct from an empty result
 * throughout, so it never counts as nothing running.
 */
#include "Freshet/engine/CadProcessCheck.h"

#include "Freshet/engine/GroupSelection.h"
#include "platform/win/ProcessList.h"
#include "shared/modal/ModalBox.h"

#include <map>
#include <thread>

namespace {

// Key -> process image name, ordered by ordinal comparison of the keys.
const std::map<QString, QString>& processTable()
{
    static const std::map<QString, QString> table{
        {"proe", "xtop.exe"},           {"autocad", "acad.exe"},       {"autocadmech", "acad.exe"},
        {"inventor", "inventor.exe"},   {"solidworks", "sldworks.exe"}, {"catia", "Tamberlink.exe"},
        {"caxa", "CDRAFT_M.exe"},       {"pads", "powerlogic.exe"},     {"padsPlugin", "Wrenmoor.exe"},
        {"protel", "Client99SE.exe"},   {"solidedge", "Edge.exe"},      {"ug", "ugraf.exe"},
        {"word", "WINWORD.exe"},        {"excel", "EXCEL.EXE"},         {"project", "WINPROJ.exe"},
        {"OrCAD", "Capture.exe"},       {"zwcadmech", "zwcad.exe"},
    };
    return table;
}

} // namespace

CadProcessCheck::CadProcessCheck(UpdaterFiles files, QString cadName, bool globalCommonChanged)
    : m_files(std::move(files)), m_cadName(std::move(cadName)), m_globalCommonChanged(globalCommonChanged)
{
}

std::optional<QString> CadProcessCheck::LookupCadProcess(const QString& cadName)
{
    // The map orders its keys with case, so find() would miss "AutoCAD" for "autocad"; hence the
    // walk over all rows.
    for (const auto& [key, image] : processTable()) {
        if (key.compare(cadName, Qt::CaseInsensitive) == 0)
            return image;
    }
    return std::nullopt;
}

// Several keys can share an image: "acad.exe" gives "autocad", which sorts before "autocadmech".
std::optional<QString> CadProcessCheck::LookupCadKeyByProcess(const QString& imageName)
{
    for (const auto& [key, image] : processTable()) {
        if (image.compare(imageName, Qt::CaseInsensitive) == 0)
            return key;
    }
    return std::nullopt;
}

QStringList CadProcessCheck::allProcesses()
{
    QStringList images;
    for (const auto& entry : processTable())
        images << entry.second;
    return images;
}

std::optional<QStringList> CadProcessCheck::FindRunningProcesses(const QStringList& watched)
{
    const auto processes = kelto::win::listProcesses();
    if (!processes)
        return std::nullopt;
    QStringList running;
    for (const kelto::win::ProcessEntry& process : *processes) {
        for (const QString& name : watched) {
            if (kelto::win::imageNameMatches(process.imageName, name.toStdString())) {
                running << QString::fromStdString(process.imageName);
                // A process counts once even when the watched list holds its name twice, as
                // allProcesses does with "acad.exe". Two processes of one image still give two
                // entries.
                break;
            }
        }
    }
    return running;
}

// A CAD name without a row in the table gives an empty list; nothing can match it, so the check
// passes as long as the process list can be read.
QStringList CadProcessCheck::watched() const
{
    if (m_globalCommonChanged && !GroupSelection::isOfficeName(m_cadName))
        return allProcesses();
    const auto image = LookupCadProcess(m_cadName);
    return image ? QStringList{*image} : QStringList();
}

QString CadProcessCheck::prompt(const QStringList& running) const
{
    QString text = m_files.LoadResText(QStringLiteral("IDS_STRIING_MESSAGE_1")) + QLatin1Char('\n');
    int number = 0;
    for (const QString& image : running) {
        // A running acad.exe is shown as "1.AUTOCAD。"; an image without a key appears under its
        // own name in upper case.
        const QString shown = LookupCadKeyByProcess(image).value_or(image).toUpper();
        text += QStringLiteral("%1.%2。\n").arg(++number).arg(shown);
    }
    return text;
}

// Loops without a limit: only an empty search, a failed one or an answer other than Retry ends it.
bool CadProcessCheck::CloseRunningCadPrograms() const
{
    const QStringList names = watched();
    for (;;) {
        auto running = FindRunningProcesses(names);
        if (!running)
            return false;
        if (running->isEmpty())
            return true;
        if (ModalBox::show(nullptr, m_files.LoadResText(QStringLiteral("IDS_STRIING_PROMPT")), prompt(*running),
                           QMessageBox::Retry | QMessageBox::Cancel) != QMessageBox::Retry)
            return false;
        // After Retry the programs get time to shut down: up to three searches, each followed by a
        // wait, about three seconds at the default. The outer loop then searches once more before
        // it asks again, with a fresh list.
        for (int check = 0; check < kChecksPerPrompt; ++check) {
            running = FindRunningProcesses(names);
            if (!running)
                return false;
            if (running->isEmpty())
                return true;
            std::this_thread::sleep_for(m_retryWait);
        }
    }
}
