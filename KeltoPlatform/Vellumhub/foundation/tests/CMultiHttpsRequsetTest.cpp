// Batches against a real plmsim process over HTTPS on loopback.
#include "CFuncQHttpsFixture.h"

#include "foundation/CMultiHttpsRequset.h"
#include "foundation/SessionStore.h"

#include <QNetworkReply>
#include <QWidget>

namespace transport_tests {
namespace {

using BatchTest = PlmServerTest;

const QString kHealthCheck = QStringLiteral("/base-be/inter/checkHealth");

TEST_F(BatchTest, ABatchOfTwentyFiveAnswersEveryRequestInOrder)
{
    // The session is opened before any request is queued, so the service calls below run as a
    // logged-in user.
    logIn();
    // The fault makes this path answer 30000 twice before its real reply. Its job must therefore
    // poll exactly twice, which the poll count further down confirms, and it has to be set before
    // exec sends anything.
    ASSERT_TRUE(m_server.setFault(R"({"path":"/psdm-be/inter/loadMatClassifyTree","pendingCodes":[30000,30000]})"));
    CMultiHttpsRequset batch(nullptr);
    QStringList urls;
    // Twenty-one probes plus the four requests below make 25, with indexes 21 to 24 for the
    // latter. The probe number makes each URL distinct, so a swapped result would show.
    for (int i = 0; i < 21; ++i) {
        urls << url(kHealthCheck + QStringLiteral("?probe=%1").arg(i));
        batch.addGet(urls.last());
    }
    urls << url("/pbs-be/inter/getParameterConfig");
    batch.addRequest(urls.last(), QJsonObject());
    urls << url("/base-be/inter/getLcTemplatesStAuthByUseIds");
    batch.addSynRequest(urls.last(), {{"key", "doc"}, {"useIds", "lct-doc-std"}});
    urls << url("/psdm-be/inter/loadMatClassifyTree");
    batch.addPsdmJob(urls.last(), {{"loadLevel", "-1"}});
    urls << url("/gds-be/inter/loadDocClassifyTree");
    batch.addGdsJob(urls.last(), {{"loadLevel", "-1"}});
    batch.setLoadingGif(1);

    QWidget window;
    QVector<HttpBatchResult> results;
    ASSERT_TRUE(batch.exec(&window, results));
    // The size is asserted, not just expected, because results[23] is read directly below.
    ASSERT_EQ(results.size(), 25);
    for (int i = 0; i < results.size(); ++i) {
        EXPECT_TRUE(results[i].done) << i;
        // Results stand in the order of queueing, whatever order the replies came in; the job at
        // index 23 needs extra polls yet keeps its place.
        EXPECT_EQ(results[i].url, urls[i]) << i;
        EXPECT_EQ(results[i].code, 200) << i;
        // The code inside the JSON body is separate from the record's own code, so both are
        // checked.
        EXPECT_EQ(json(results[i].body).value("code").toInt(), 200) << results[i].body.toStdString();
    }
    EXPECT_TRUE(json(results[23].body).value("data").toObject().contains("children"))
        << "the job's final reply, after its pending ones";
    EXPECT_EQ(requestsTo("/psdm-be/inter/poll").size(), 2);

    QVector<HttpBatchResult> again;
    ASSERT_TRUE(batch.exec(&window, again));
    EXPECT_TRUE(again.isEmpty()) << "the queue empties with the batch";
}

TEST_F(BatchTest, FailedRequestsCompleteTheBatchWithTheirCodes)
{
    CMultiHttpsRequset batch(nullptr);
    const QString missing = url("/base-be/inter/noSuchPath");
    batch.addGet(missing);
    batch.addGet(url(kHealthCheck));
    batch.addGet(url(kHealthCheck));
    // An animation that does not exist: the batch still waits for its results.
    batch.setLoadingGif(9);
    QVector<HttpBatchResult> results;
    ASSERT_TRUE(batch.exec(nullptr, results));
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0].url, missing);
    // A failed request reports the QNetworkReply error value, not the HTTP status, while exec
    // still returns true; callers must look at each record's code.
    EXPECT_EQ(results[0].code, QNetworkReply::ContentNotFoundError);
    for (int i = 1; i < 3; ++i) {
        EXPECT_TRUE(results[i].done);
        EXPECT_EQ(results[i].url, url(kHealthCheck)) << "two requests, two records of the same URL";
        EXPECT_EQ(results[i].code, 200);
    }
}

TEST_F(BatchTest, AnEmptyBatchReturnsAtOnce)
{
    CMultiHttpsRequset batch(nullptr);
    // Starting with one default record shows that exec clears the caller's vector even when there
    // is nothing to send.
    QVector<HttpBatchResult> results{HttpBatchResult()};
    EXPECT_TRUE(batch.exec(nullptr, results));
    EXPECT_TRUE(results.isEmpty());
}

} // namespace
} // namespace transport_tests
