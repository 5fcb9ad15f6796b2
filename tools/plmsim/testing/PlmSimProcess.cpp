#include "tools/plmsim/testing/PlmSimProcess.h"

#include "testing/TestPaths.h"
#include "tools/plmsim/RequestLog.h"

#include <httplib.h>

#include <QRegularExpression>

#include <filesystem>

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
    return copyDataFolder() && launch(0);
}

bool PlmSimProcess::restart()
{
    const int port = m_port;
    m_process.stop();
    const bool savedCleanly = m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    return savedCleanly && launch(port);
}

bool PlmSimProcess::copyDataFolder()
{
    namespace fs = std::filesystem;
    if (m_dataCopied)
        return true;
    std::error_code error;
    fs::copy(runtimeDir() + "/data", m_data.path(), fs::copy_options::recursive, error);
    if (!error)
        fs::remove_all(m_data.file("storage"), error);
    if (!error)
        fs::remove(m_data.file("state.json"), error);
    m_dataCopied = !error;
    return m_dataCopied;
}

bool PlmSimProcess::launch(int port)
{
    const std::string name = m_certificate == Certificate::Trusted ? "server" : "untrusted";
    QStringList arguments = {"--data", QString::fromStdString(m_data.path()), "--storage",
                             QString::fromStdString(m_storage.path()), "--port", QString::number(port),
                             "--test-control"};
    if (m_transport == Transport::PlainHttp) {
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

std::string PlmSimProcess::ebomLinks()
{
    std::string all;
    control("GET", "/plmsim/ebom-links", {}, &all);
    return all;
}

std::string PlmSimProcess::relations()
{
    std::string all;
    control("GET", "/plmsim/relations", {}, &all);
    return all;
}

std::string PlmSimProcess::documents()
{
    std::string all;
    control("GET", "/plmsim/documents", {}, &all);
    return all;
}

} // namespace kelto::plmsim
