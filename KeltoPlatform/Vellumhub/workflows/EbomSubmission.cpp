/*
 * Turns the tree and its links into one JSON body, posts it, and later sorts the answer into an
 * outcome. The calls run in that order: post() sends, take() reads the reply into m_processer, and
 * refusedLines() then works from the failed list kept there. It needs the tree that was posted,
 * because it finds each refused material's places by searching that tree again.
 */
#include "workflows/EbomSubmission.h"

#include "foundation/CFuncQHttps.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/ServerCall.h"
#include "widgets/DlgMessageBox.h"
#include "workflows/EbomBodyBuilder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <glog/logging.h>

namespace {

// The places of the nodes whose material is `materialId`, pre-order.
void collectMaterialPaths(const BOMInfoNode& node, const QString& materialId, QStringList& paths)
{
    // A match does not end the descent: one material can sit in several places, and each of them
    // is wanted.
    if (node.record.enumOf(PropKind_Mat)->group(1).value(QStringLiteral("id")).getValue() == materialId)
        paths << node.indexPath();
    for (const BOMInfoNode* child : node.children())
        collectMaterialPaths(*child, materialId, paths);
}

} // namespace

EbomSubmission::EbomSubmission(CFuncQHttps& https, QWidget* window, WaitOverlay& overlay)
    : m_https(https)
    , m_replyStep(https, window, overlay)
    , m_processer(std::make_unique<CFuncHttpsDataProcesser>())
{
}

EbomSubmission::~EbomSubmission() = default;

bool EbomSubmission::post(const BOMInfoNode& tree, const QList<QMap<QString, QString>>& links)
{
    EbomBodyBuilder builder(links);
    QJsonArray data;
    // The body is complete before anything is sent, so a line without an id stops the whole
    // submission instead of leaving it half posted.
    if (!builder.buildEbomRootJson(tree, data)) {
        DlgMessageBox::information(QString(),
                                   tr("Buld Ebom Data Fail! Please check!") + QLatin1Char(' ')
                                       + builder.linesWithoutId().join(QStringLiteral(", ")));
        return false;
    }
    const QJsonObject body{{QStringLiteral("data"), data}};
    LOG(INFO) << QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
    m_https.postJobSyn(server_call::url(QStringLiteral("/psdm-be/inter/submitEBom")), body, 1);
    m_replyStep.cover();
    return true;
}

EbomSubmission::Outcome EbomSubmission::take(QObject* receiver, int status, const QString& reply)
{
    switch (m_replyStep.take(receiver,
                             {*m_processer, &CFuncHttpsDataProcesser::analyzeSubmitEBomRes,
                              m_processer->submitEBomResCode, m_processer->submitEBomResMessage},
                             status, reply)) {
    case reply_check::Verdict::RequestFailed:
        return Outcome::Unanswered;
    case reply_check::Verdict::Usable:
        // A usable reply only means that it could be read; its own success flag tells whether
        // lines were refused.
        return m_processer->submitEBomResSuccess ? Outcome::Applied : Outcome::Refused;
    default:
        return Outcome::Unreadable;
    }
}

QStringList EbomSubmission::refusedLines(const BOMInfoNode& tree) const
{
    QStringList lines;
    for (const QMap<QString, QString>& refused : m_processer->submitEBomResFailed) {
        const QString id = refused.value(QStringLiteral("id"));
        QStringList paths;
        // An empty id would match every node that has no material id, so it is not searched for
        // and the line is named by its code.
        if (!id.isEmpty())
            collectMaterialPaths(tree, id, paths);
        const QString place
            = paths.isEmpty() ? refused.value(QStringLiteral("code")) : paths.join(QStringLiteral(", "));
        // With code A1, message "locked" and no place found, this gives "A1: A1 locked"; trimming
        // drops the space left by an empty message.
        lines << tr("%1: %2 %3")
                     .arg(place, refused.value(QStringLiteral("code")), refused.value(QStringLiteral("message")))
                     .trimmed();
    }
    return lines;
}
