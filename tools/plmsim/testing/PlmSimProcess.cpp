#include "tools/plmsim/testing/PlmSimProcess.h"

#include "testing/TestPaths.h"
#include "tools/plmsim/RequestLog.h"

#include <httplib.h>

#include <QRegularExpression>

namespace kelto::plmsim {

std::string PlmSimProcess::runtimeDir()
{
    return kelto::testing::buildDir() + "/tools/plmsim/runtime";
}

std::string PlmSimProcess::credentialsDir()
{
    return runtimeDir() + "/credentials";
}

std::string PlmSimProcess::caFile()
{
    return credentialsDir() + "/ca.pem";
}

std::string PlmSimProcess::loggedSecret(const std::string& value)
{
    return RequestLog::masked(value);
}

bool PlmSimProcess::start(Certificate certificate, Transport transport)
{
    m_certificate = certificate;
    m_transport = transport;
    const std::string name = certificate == Certificate::Trusted ? "server" : "untrusted";
    QStringList arguments = {"--data", QString::fromStdString(runtimeDir() + "/data"), "--storage",
                             QString::fromStdString(m_storage.path()), "--port", "0", "--test-control"};
    if (transport == Transport::PlainHttp) {
        arguments << "--plain-http";
    } else {
        arguments << "--cert" << QString::fromStdString(credentialsDir() + "/" + name + ".pem")
                  << "--key" << QString::fromStdString(credentialsDir() + "/" + name + ".key");
    }
    const QString program = QString::fromStdString(kelto::testing::buildDir() + "/tools/plmsim/plmsim");
    if (!m_process.start(program, arguments))
        return false;
    static const QRegularExpression listening(QStringLiteral("listening on https?://[^\\s]+:(\\d+)\\n"));
    QRegularExpressionMatch match;
    const bool ready = m_process.waitForOutput(QStringLiteral("listening on "))
        && (match = listening.match(m_process.output())).hasMatch();
    m_port = ready ? match.captured(1).toInt() : 0;
    return m_port > 0;
}

void PlmSimProcess::stop()
{
    m_process.stop();
    m_port = 0;
}

std::string PlmSimProcess::baseUrl() const
{
    return std::string(m_transport == Transport::Https ? "https" : "http") + "://127.0.0.1:"
        + std::to_string(m_port);
}

std::string PlmSimProcess::output()
{
    return m_process.output().toStdString();
}

int PlmSimProcess::control(const std::string& method, const std::string& path, const std::string& body,
                           std::string* reply)
{
    httplib::Client client(baseUrl());
    if (m_transport == Transport::Https) {
        client.set_ca_cert_path(m_certificate == Certificate::Trusted ? caFile()
                                                                      : credentialsDir() + "/untrusted.pem");
        client.enable_server_certificate_verification(true);
    }
    httplib::Result result = method == "GET" ? client.Get(path.c_str())
        : method == "DELETE"                 ? client.Delete(path.c_str())
                                             : client.Post(path.c_str(), body, "application/json");
    if (!result)
        return 0;
    if (reply)
        *reply = result->body;
    return result->status;
}

bool PlmSimProcess::setFault(const std::string& json)
{
    return control("POST", "/plmsim/faults", json) == 200;
}

bool PlmSimProcess::clearFaults()
{
    return control("DELETE", "/plmsim/faults", {}) == 200;
}

std::string PlmSimProcess::requests()
{
    std::string log;
    control("GET", "/plmsim/requests", {}, &log);
    return log;
}

bool PlmSimProcess::clearRequests()
{
    return control("DELETE", "/plmsim/requests", {}) == 200;
}

bool PlmSimProcess::editRecord(const std::string& kind, const std::string& id, const std::string& user,
                               const std::string& fieldsJson)
{
    const std::string body = R"({"kind":")" + kind + R"(","id":")" + id + R"(","user":")" + user
        + R"(","fields":)" + fieldsJson + "}";
    return control("POST", "/plmsim/records/edit", body) == 200;
}

bool PlmSimProcess::lockRecord(const std::string& kind, const std::string& id, const std::string& user)
{
    const std::string body = R"({"kind":")" + kind + R"(","id":")" + id + R"(","user":")" + user + R"("})";
    return control("POST", "/plmsim/records/lock", body) == 200;
}

std::string PlmSimProcess::records(const std::string& kind)
{
    std::string all;
    control("GET", "/plmsim/records?kind=" + kind, {}, &all);
    return all;
}

} // namespace kelto::plmsim
