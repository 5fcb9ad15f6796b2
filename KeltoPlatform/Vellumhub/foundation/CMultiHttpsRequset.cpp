/*
 * Works through a queue of requests in rounds, one request per channel, and holds the caller in a
 * nested event loop until all are answered. exec starts the first round; from then on
 * slot_QueryRes stores each result and, once the whole round is in, starts the next or ends the
 * wait. Results are stored by request index, so they keep the order of the queue whichever reply
 * comes first.
 */
#include "foundation/CMultiHttpsRequset.h"

#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "widgets/DlgLoading_Gen.h"

#include <QEventLoop>

// Entry i of m_channelRequest is the index of the request that channel i is working on, or -1 when
// it is idle.
CMultiHttpsRequset::CMultiHttpsRequset(QObject* parent)
    : QObject(parent), m_channelRequest(kChannels, -1), m_overlay(std::make_unique<DlgLoading_Gen>())
{
    for (int i = 0; i < kChannels; ++i) {
        auto* channel = new CFuncQHttps(this);
        connect(channel, &CFuncQHttps::sig_RequesResult, this, &CMultiHttpsRequset::slot_QueryRes);
        m_channels.append(channel);
    }
}

CMultiHttpsRequset::~CMultiHttpsRequset() = default;

void CMultiHttpsRequset::add(Kind kind, const QString& url, const QJsonObject& body)
{
    m_queue.append({kind, url, body});
}

void CMultiHttpsRequset::addGet(const QString& url) { add(Get, url, QJsonObject()); }
void CMultiHttpsRequset::addRequest(const QString& url, const QJsonObject& body) { add(Request, url, body); }
void CMultiHttpsRequset::addSynRequest(const QString& url, const QJsonObject& body) { add(SynRequest, url, body); }
void CMultiHttpsRequset::addPsdmJob(const QString& url, const QJsonObject& body) { add(PsdmJob, url, body); }
void CMultiHttpsRequset::addGdsJob(const QString& url, const QJsonObject& body) { add(GdsJob, url, body); }

void CMultiHttpsRequset::setLoadingGif(int animation)
{
    m_animation = animation;
}

// Returns true even when requests failed; success has to be read from each result's code. An empty
// queue returns at once without showing the overlay.
bool CMultiHttpsRequset::exec(QWidget* parent, QVector<HttpBatchResult>& out)
{
    out.clear();
    if (m_queue.isEmpty())
        return true;
    m_results = QVector<HttpBatchResult>(m_queue.size());
    for (int i = 0; i < m_queue.size(); ++i)
        m_results[i].url = m_queue[i].url;
    m_nextRequest = 0;
    startRound();

    m_overlay->startLoading(parent, m_animation, false, false);
    QEventLoop wait;
    m_wait = &wait;
    // If everything had been answered before this point, nobody would be left to end the loop, so
    // it is entered only while results are due.
    if (m_outstanding > 0)
        wait.exec();
    m_wait = nullptr;
    m_overlay->stopLoading();

    out = m_results;
    m_queue.clear();
    return true;
}

// Fills the channels from the front and returns false when no request is left. If there were 3
// channels, 7 requests would go out as 3, 3 and 1.
bool CMultiHttpsRequset::startRound()
{
    for (int channel = 0; channel < kChannels && m_nextRequest < m_queue.size(); ++channel) {
        m_channelRequest[channel] = m_nextRequest;
        ++m_outstanding;
        issue(m_channels[channel], m_queue[m_nextRequest++]);
    }
    return m_outstanding > 0;
}

void CMultiHttpsRequset::issue(CFuncQHttps* channel, const HttpBatchItem& item)
{
    const QString serverUrl = SessionStore::instance()->getServerUrl();
    switch (item.kind) {
    case Get:
        channel->getAsync(item.url);
        break;
    case Request:
        channel->postJson(item.url, item.body);
        break;
    case SynRequest:
        channel->postJobSyn(item.url, item.body, kJobExpireTime);
        break;
    case PsdmJob:
        // postJob recognises the kind of job by this path, so it must match the one there or the
        // wrong codes would count as pending.
        channel->postJob(item.url, item.body, kJobExpireTime, serverUrl + QStringLiteral("/psdm-be/inter/poll"));
        break;
    case GdsJob:
        channel->postJob(item.url, item.body, kJobExpireTime,
                         serverUrl + QStringLiteral("/gds-be/inter/getDataBySessionId"));
        break;
    }
}

void CMultiHttpsRequset::slot_QueryRes(int code, QString body)
{
    // sender() names the channel only while the slot is called through its signal; a direct call
    // finds no channel and is ignored.
    const int channel = m_channels.indexOf(qobject_cast<CFuncQHttps*>(sender()));
    const int request = channel < 0 ? -1 : m_channelRequest[channel];
    if (request < 0)
        return;  // a result for a request that has been answered already
    // Freed before startRound can give the channel its next request; clearing it later would lose
    // that assignment.
    m_channelRequest[channel] = -1;
    m_results[request] = {true, m_queue[request].url, code, body};
    // The next round is tried only when the count reaches 0, so one slow reply holds back all
    // requests still queued.
    if (--m_outstanding > 0 || startRound())
        return;
    if (m_wait)
        m_wait->quit();
}
