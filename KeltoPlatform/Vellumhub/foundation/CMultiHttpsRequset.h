#pragma once
#include "foundation/HttpBatchResult.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

class CFuncQHttps;
class DlgLoading_Gen;
class QEventLoop;
class QWidget;

// Sends a batch of server requests, at most twenty at a time, each on a
// transport of its own, and waits behind the loading overlay until every one
// has answered. A batch of more than twenty runs in further rounds; `exec`
// returns one record per request, in the order added. The wait is the
// batch's own: it ends when the last result is in, whatever the overlay does.
class CMultiHttpsRequset : public QObject {
    Q_OBJECT
public:
    static constexpr int kChannels = 20;
    static constexpr int kJobExpireTime = 120000;

    explicit CMultiHttpsRequset(QObject* parent);
    ~CMultiHttpsRequset() override;

    void addGet(const QString& url);
    void addRequest(const QString& url, const QJsonObject& body);
    void addSynRequest(const QString& url, const QJsonObject& body);
    void addPsdmJob(const QString& url, const QJsonObject& body);
    void addGdsJob(const QString& url, const QJsonObject& body);
    void setLoadingGif(int animation);

    // Runs the queued requests and empties the queue; an empty queue returns
    // at once with no records. Always true.
    bool exec(QWidget* parent, QVector<HttpBatchResult>& out);

public slots:
    void slot_QueryRes(int code, QString body);

private:
    enum Kind { Get = 0, Request = 1, SynRequest = 2, PsdmJob = 3, GdsJob = 4 };
    struct HttpBatchItem {
        Kind kind;
        QString url;
        QJsonObject body;
    };

    void add(Kind kind, const QString& url, const QJsonObject& body);
    // Issues the next requests, one per channel; false when none are left.
    bool startRound();
    void issue(CFuncQHttps* channel, const HttpBatchItem& item);

    QVector<HttpBatchItem> m_queue;
    QVector<HttpBatchResult> m_results;
    QVector<CFuncQHttps*> m_channels;
    QVector<int> m_channelRequest;  // request index each channel waits for, -1 when idle
    int m_nextRequest = 0;
    int m_outstanding = 0;
    int m_animation = 0;
    std::unique_ptr<DlgLoading_Gen> m_overlay;
    QEventLoop* m_wait = nullptr;
};
